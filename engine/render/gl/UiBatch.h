#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Shader.h"

namespace engine::gl {

// Collects interface quads (solid rounded rectangles, sprites, glyphs) and draws as many as it can
// in one call: all quads under one matrix share it, with the font atlas and up to kSpriteSlots
// sprite textures bound at once.
class UiBatch {
  public:
    static constexpr int kSpriteSlots = 7;

    struct Quad {
        // Bottom-left, top-left, top-right, bottom-right, in the space the matrix takes.
        std::array<Vector3, 4> corners;
        std::array<Vector2, 4> uv{Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)};
        // Rounded corners: the corners relative to the rect's centre, half its size and the radius,
        // all in the rect's own units. A negative radius leaves the edges as they are.
        std::array<Vector2, 4> local{};
        Vector2 half{0, 0};
        float radius = -1;
        Vector4 color{1, 1, 1, 1};
        GLuint sprite = 0;   // 0: no sprite
        bool glyph = false;  // a glyph of the font atlas (alpha from its red channel)
    };

    UiBatch();
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    // Quads that follow are drawn through this matrix; a different one flushes first. `depthTest`
    // tests (without writing) against what the camera drew; interface otherwise draws on top.
    void Begin(const Matrix4& matrix, bool depthTest, GLuint font);
    void Add(const Quad& quad);
    void Flush();

  private:
    struct Vertex {
        Vector3 position;
        Vector2 uv;
        Vector2 local;
        Vector2 half;
        Vector2 params;  // radius, mode (0 solid, 1 glyph, 2 + n sprite slot n)
        uint8_t color[4];
    };

    std::unique_ptr<Shader> shader_;
    GLuint array_ = 0;
    GLuint buffer_ = 0;
    GLuint indices_ = 0;
    size_t indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::array<GLuint, kSpriteSlots> slots_{};
    int slotCount_ = 0;
    Matrix4 matrix_{1.0f};
    bool depthTest_ = false;
    GLuint font_ = 0;
    bool begun_ = false;
};

}  // namespace engine::gl
