#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl/RenderView.h"
#include "engine/render/gl/SceneItems.h"
#include "engine/render/gl/Shader.h"

namespace engine::gl {

// Particles (soft round sprites facing the camera) and trails (ribbons facing the camera that thin
// and fade towards their oldest point): one draw call each for the whole scene.
class EffectsPass {
  public:
    EffectsPass();
    ~EffectsPass();
    EffectsPass(const EffectsPass&) = delete;
    EffectsPass& operator=(const EffectsPass&) = delete;

    // `now` is the scaled game time the trails were laid in.
    void Draw(const SceneItems& items, const RenderView& view, double now);

  private:
    struct Vertex {
        Vector3 position;
        Vector2 uv;
        uint8_t color[4];
    };
    void Flush(std::vector<Vertex>& vertices, bool round);
    void BuildParticles(const SceneItems& items, const RenderView& view);
    void BuildTrails(const SceneItems& items, const RenderView& view, double now);

    std::unique_ptr<Shader> shader_;
    GLuint array_ = 0;
    GLuint buffer_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace engine::gl
