/*
 * Gathers quads in a CPU vertex list and draws them with one indexed call when the batch is
 * flushed. Begin sets the matrix, depth test and font shared by the quads after it; Add turns a
 * quad into four vertices and gives its sprite a texture slot. A change of shared state or an
 * eighth sprite flushes early, and the caller flushes at the end to get the rest drawn. Quads keep
 * the order they were added in, so later ones blend over earlier ones.
 */
#include "engine/render/gl/UiBatch.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace engine::gl {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in vec2 aParams;
layout(location = 5) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec2 vParams;
out vec4 vColor;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Rounded edges come from a signed distance `d` to the outline, negative inside. With half size
// (50, 20), radius 10 and the local point (50, 0), q is (10, -10) and d is 10 + 0 - 10 = 0, on the
// edge, where half the alpha stays. Dividing by fwidth makes the fade about one pixel wide at any
// scale.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec2 vParams;
in vec4 vColor;
uniform sampler2D uFont;
uniform sampler2D uSprite0;
uniform sampler2D uSprite1;
uniform sampler2D uSprite2;
uniform sampler2D uSprite3;
uniform sampler2D uSprite4;
uniform sampler2D uSprite5;
uniform sampler2D uSprite6;
out vec4 fragColor;

vec4 Sprite(int slot, vec2 uv) {
    // ES 3.00 indexes sampler arrays only with constants.
    if (slot == 0) return texture(uSprite0, uv);
    if (slot == 1) return texture(uSprite1, uv);
    if (slot == 2) return texture(uSprite2, uv);
    if (slot == 3) return texture(uSprite3, uv);
    if (slot == 4) return texture(uSprite4, uv);
    if (slot == 5) return texture(uSprite5, uv);
    return texture(uSprite6, uv);
}

void main() {
    vec4 color = vColor;
    int mode = int(vParams.y + 0.5);
    if (mode == 1) {
        color.a *= texture(uFont, vUv).r;
    } else {
        if (mode >= 2) color *= Sprite(mode - 2, vUv);
        float radius = vParams.x;
        if (radius >= 0.0) {
            vec2 q = abs(vLocal) - vHalf + radius;
            float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
            float w = max(fwidth(d), 1e-4);
            color.a *= clamp(0.5 - d / w, 0.0, 1.0);
        }
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

UiBatch::UiBatch() {
    shader_ = std::make_unique<Shader>("interface", kVertex, kFragment);
    shader_->Use();
    shader_->Set("uFont", 0);
    // Unit 0 belongs to the font, so sprite slot i samples unit i + 1, as Flush binds them.
    for (int i = 0; i < kSpriteSlots; ++i) shader_->Set(("uSprite" + std::to_string(i)).c_str(), i + 1);
    glGenVertexArrays(1, &array_);
    glGenBuffers(1, &buffer_);
    glGenBuffers(1, &indices_);
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    auto attribute = [](GLuint index, GLint size, GLenum type, GLboolean normalise, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalise, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, position));
    attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
    attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, local));
    attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, half));
    attribute(4, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, params));
    attribute(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
    // The vertex array records this binding, so it must be made while array_ is bound; Flush
    // relies on it to reach the index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBindVertexArray(0);
}

UiBatch::~UiBatch() {
    glDeleteVertexArrays(1, &array_);
    glDeleteBuffers(1, &buffer_);
    glDeleteBuffers(1, &indices_);
}

void UiBatch::Begin(const Matrix4& matrix, bool depthTest, GLuint font) {
    // begun_ makes the first call go through even if its values equal the defaults.
    if (begun_ && matrix == matrix_ && depthTest == depthTest_ && font == font_) return;
    // Waiting quads belong to the old matrix and font, so they go out before those change.
    Flush();
    matrix_ = matrix;
    depthTest_ = depthTest;
    font_ = font;
    begun_ = true;
}

void UiBatch::Add(const Quad& quad) {
    float mode = 0;
    if (quad.glyph) {
        // Without a font atlas a glyph has nothing to sample and is dropped.
        if (!font_) return;
        mode = 1;
    } else if (quad.sprite) {
        int slot = -1;
        for (int i = 0; i < slotCount_; ++i)
            if (slots_[size_t(i)] == quad.sprite) slot = i;
        if (slot < 0) {
            // With all 7 slots taken, Flush empties them and this sprite gets slot 0, mode 2.
            if (slotCount_ == kSpriteSlots) Flush();
            slot = slotCount_++;
            slots_[size_t(slot)] = quad.sprite;
        }
        mode = 2 + float(slot);
    }
    const uint8_t c[4] = {Byte(quad.color.r), Byte(quad.color.g), Byte(quad.color.b), Byte(quad.color.a)};
    for (int i = 0; i < 4; ++i) {
        Vertex v{quad.corners[size_t(i)], quad.uv[size_t(i)],
                 quad.local[size_t(i)],   quad.half,
                 {quad.radius, mode},     {}};
        std::copy(c, c + 4, v.color);
        vertices_.push_back(v);
    }
}

void UiBatch::Flush() {
    if (vertices_.empty()) {
        slotCount_ = 0;
        return;
    }
    const size_t quads = vertices_.size() / 4;
    shader_->Use();
    shader_->Set("uMatrix", matrix_);
    glBindVertexArray(array_);
    // The index pattern is the same for any batch, so it is rebuilt only when more quads come than
    // it covers. Going from 10 to 12 quads makes room for 20, and quad 1 uses corners 4, 5, 6, 4,
    // 6, 7.
    if (quads > indexQuads_) {
        // Two triangles per quad over its corners in the order bottom-left, top-left, top-right,
        // bottom-right.
        indexQuads_ = std::max(quads, indexQuads_ * 2);
        std::vector<uint32_t> indices;
        indices.reserve(indexQuads_ * 6);
        for (uint32_t q = 0; q < indexQuads_; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_);
    for (int i = 0; i < kSpriteSlots; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE1 + i));
        glBindTexture(GL_TEXTURE_2D, i < slotCount_ ? slots_[size_t(i)] : 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    if (depthTest_)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Without depth writes a quad cannot hide a later one in the same plane.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    vertices_.clear();
    slotCount_ = 0;
}

}  // namespace engine::gl
