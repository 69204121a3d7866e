/*
 * Builds trails and particles into triangles on the CPU each frame and draws them blended over the
 * scene. Draw sets the GL state, then fills and flushes one shared vertex list twice, ribbons
 * first and sprites second, because the shader's uRound switch can change only between draw calls.
 * Positions are already in world space when uploaded, so the vertex shader applies just the
 * view-projection matrix. Flush relies on Draw having bound the shader, vertex array and buffer.
 */
#include "engine/render/gl/EffectsPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"

namespace engine::gl {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With uRound set, alpha falls with the distance from the sprite's centre and is gone at 1, so the
// quad's corners, at about 1.41, are discarded and a disc remains. Otherwise it falls with the
// distance from the ribbon's middle line.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform float uRound;
out vec4 fragColor;
void main() {
    float alpha = vColor.a;
    if (uRound > 0.5) alpha *= 1.0 - smoothstep(0.55, 1.0, length(vUv));
    // Ribbons soften across their width.
    else alpha *= 1.0 - smoothstep(0.6, 1.0, abs(vUv.y));
    if (alpha <= 0.003) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

uint8_t Byte(float v) {
    // Adding 0.5 rounds to the nearest step instead of down: 0.5 becomes 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

EffectsPass::EffectsPass() {
    shader_ = std::make_unique<Shader>("effects", kVertex, kFragment);
    glGenVertexArrays(1, &array_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(array_);
    // Must be bound before the attribute pointers are set, since each pointer records the buffer
    // bound at that time.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

EffectsPass::~EffectsPass() {
    glDeleteVertexArrays(1, &array_);
    glDeleteBuffers(1, &buffer_);
}

void EffectsPass::BuildParticles(const SceneItems& items, const RenderView& view) {
    for (const ParticleSystem* system : items.particles) {
        if (!view.Sees(system->gameObject().layer)) continue;
        for (const Particle& p : system->particles()) {
            if (p.size <= 0 || p.color.a <= 0) continue;
            // The last quarter of a life fades out rather than popping.
            const float left = p.lifetime > 0 ? (p.lifetime - p.age) / (0.25f * p.lifetime) : 1.0f;
            // For a lifetime of 2 and an age of 1.75, left is 0.25 / 0.5, giving half the alpha.
            // Before the last quarter left exceeds 1 and is clamped.
            const float alpha = p.color.a * std::clamp(left, 0.0f, 1.0f);
            const uint8_t c[4] = {Byte(p.color.r), Byte(p.color.g), Byte(p.color.b), Byte(alpha)};
            // Half extents along the camera's own axes, so the sprite faces the view at full size.
            const Vector3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
            const Vertex corners[4] = {{p.position - r - u, {-1, -1}, {c[0], c[1], c[2], c[3]}},
                                       {p.position + r - u, {1, -1}, {c[0], c[1], c[2], c[3]}},
                                       {p.position + r + u, {1, 1}, {c[0], c[1], c[2], c[3]}},
                                       {p.position - r + u, {-1, 1}, {c[0], c[1], c[2], c[3]}}};
            // Two triangles sharing the 0-2 diagonal, written out in full because no index buffer
            // is used.
            for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
        }
    }
}

void EffectsPass::BuildTrails(const SceneItems& items, const RenderView& view, double now) {
    std::vector<Vector3> points;
    std::vector<float> ages;
    for (const TrailRenderer* trail : items.trails) {
        // Skipping a time of 0 or less also protects the division by it below.
        if (!view.Sees(trail->gameObject().layer) || trail->time <= 0 || trail->width <= 0) continue;
        points.clear();
        ages.clear();
        for (const TrailPoint& p : trail->points()) {
            points.push_back(p.position);
            // 0 is just laid, 1 is at the end of its life: a point laid 0.5 s ago on a trail of 2
            // s gets 0.25.
            ages.push_back(float(std::clamp((now - p.time) / trail->time, 0.0, 1.0)));
        }
        if (points.empty()) continue;
        // The ribbon reaches the object itself, not just the last point laid.
        const Vector3 head = trail->transform().position();
        // A head that sits on the last point would add a segment with no length and no direction.
        if (glm::length(head - points.back()) > 1e-4f) {
            points.push_back(head);
            ages.push_back(0);
        }
        if (points.size() < 2) continue;
        const Color& color = trail->color;
        auto edge = [&](size_t i, float side) {
            // The direction runs between the neighbours on both sides, or one side at the ends.
            // Segments meeting at a point thus compute the same edge there and the ribbon has no
            // gaps.
            const Vector3 along = points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
            Vector3 across = glm::cross(along, view.ToEye(points[i]));
            const float length = glm::length(across);
            // The cross product vanishes when the trail runs straight towards the eye, so the
            // camera's right stands in.
            across = length > 1e-6f ? across / length : view.right;
            const float fade = 1.0f - ages[i];
            // At width 0.4 and fade 0.5 each edge lies 0.1 from the middle line.
            const Vertex v{points[i] + across * (side * trail->width * 0.5f * fade),
                           {0, side},
                           {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a * fade)}};
            return v;
        };
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vertex a = edge(i, -1), b = edge(i, 1), c = edge(i + 1, 1), d = edge(i + 1, -1);
            vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
        }
    }
}

void EffectsPass::Flush(std::vector<Vertex>& vertices, bool round) {
    if (vertices.empty()) return;
    shader_->Set("uRound", round ? 1.0f : 0.0f);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    vertices.clear();
}

void EffectsPass::Draw(const SceneItems& items, const RenderView& view, double now) {
    if (items.particles.empty() && items.trails.empty()) return;
    shader_->Use();
    shader_->Set("uViewProjection", view.viewProjection);
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnable(GL_DEPTH_TEST);
    // Tested against depth but not written: solid objects hide the effects, while overlapping
    // effects do not cut each other out.
    glDepthMask(GL_FALSE);
    // A ribbon's winding depends on which way it runs across the view, so both faces are drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    vertices_.clear();
    BuildTrails(items, view, now);
    Flush(vertices_, false);
    BuildParticles(items, view);
    Flush(vertices_, true);

    // Depth writes must come back on, as the mask also blocks clearing the depth buffer.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace engine::gl
