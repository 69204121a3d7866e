/*
 * Draws the lit 3D part of one camera's view: opaque meshes, soft round shadows, then transparent
 * meshes. Draw fills two queues with primitives and their instance data, the faces of skinned
 * meshes included, and DrawQueue turns runs of one primitive into instanced draws. The order
 * matters: shadows are tested against the depth the opaque meshes left, and transparent things
 * blend over both. Shadows are not traced or mapped; each is a dark quad laid on the highest
 * receiver below its caster. Queues and vertex lists are members that are cleared and refilled.
 */
#include "engine/render/gl/WorldPass.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine::gl {

namespace {

// aModel0 to aModel3 are the columns of the model matrix, which come per instance with the colour
// from the buffer DrawQueue fills.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse transpose, so squashed spheres keep normals at right angles to their surface.
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// The wrapped light term goes from 1 facing the light through 0.1 at right angles to 0 facing
// away. `step` cuts the highlight from surfaces turned away from the light.
const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uEye;             // camera position, or for an orthographic camera
uniform vec3 uViewForward;     // its forward
uniform float uOrthographic;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toLight = -uLightDirection;
    vec3 toEye = uOrthographic > 0.5 ? -uViewForward : normalize(uEye - vWorld);
    // Half-Lambert keeps the unlit side from going flat black on a phone-sized screen.
    float diffuse = max(dot(n, toLight), 0.0);
    float wrap = diffuse * 0.8 + 0.2 * (dot(n, toLight) * 0.5 + 0.5);
    float specular = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 40.0) * 0.25 * step(0.0, dot(n, toLight));
    // Clamped: where the surface faces the eye, rounding can put the dot just above 1, and pow of a
    // negative base is undefined (a black line along round things).
    float rim = pow(clamp(1.0 - dot(n, toEye), 0.0, 1.0), 3.0) * 0.12;
    vec3 color = vColor.rgb * (uAmbient + uLightColor * wrap) + uLightColor * specular + vec3(rim);
    fragColor = vec4(color, vColor.a);
}
)";

const char* kBlobVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aCorner;  // x, y: -1..1 across the blob; z: its darkness
uniform mat4 uViewProjection;
out vec3 vCorner;
void main() {
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Darkness is full up to r = 0.15 and gone at 1, so the quad's corners at about 1.41 stay clear
// and the blob looks round. Halfway, at r = 0.575, the squared falloff leaves a quarter.
const char* kBlobFragment = R"(#version 300 es
precision mediump float;
in vec3 vCorner;
out vec4 fragColor;
void main() {
    float r = length(vCorner.xy);
    float falloff = 1.0 - smoothstep(0.15, 1.0, r);
    fragColor = vec4(0.0, 0.0, 0.0, vCorner.z * falloff * falloff);
}
)";

// Shared by shading and shadows so that both agree when the scene has no light. It is not unit
// length; both users normalise it.
constexpr Vector3 kDefaultLightDirection{0.35f, -0.8f, 0.45f};

struct WorldBox {
    Vector3 min;
    Vector3 max;
};

// Gives bounds along the world axes, so for a turned mesh they can be larger than the mesh. The
// bits of i pick a corner: 5 is max x, min y, max z.
WorldBox BoxOf(const Matrix4& model, const Vector3& min, const Vector3& max) {
    WorldBox box{Vector3(model[3]), Vector3(model[3])};
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
        const Vector3 world = Vector3(model * Vector4(corner, 1));
        // The first corner replaces the starting point; otherwise a mesh lying away from its
        // origin would have the origin in its box.
        if (i == 0) box = {world, world};
        box.min = glm::min(box.min, world);
        box.max = glm::max(box.max, world);
    }
    return box;
}

Vector4 ToVector(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Weight 0..1 of the face shape called `name`, else of the shape at `fallback`.
float FaceWeight(const SkinnedMeshRenderer& face, std::initializer_list<const char*> names, int fallback) {
    // The first shape whose lower-cased name contains one of `names` wins, so `names` must be
    // given in lower case.
    int index = -1;
    for (int i = 0; i < face.blendShapeCount() && index < 0; ++i)
        for (const char* name : names)
            if (Lower(face.blendShapes[size_t(i)]).find(name) != std::string::npos) index = i;
    if (index < 0) index = fallback;
    if (index < 0 || size_t(index) >= face.blendShapeWeights.size()) return 0;
    // Weights run from 0 to 100: 50 gives 0.5, 130 gives 1, and a NaN gives 0.
    const float w = face.blendShapeWeights[size_t(index)];
    return std::isfinite(w) ? std::clamp(w / 100.0f, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

WorldPass::WorldPass(MeshCache& meshes) : meshes_(&meshes) {
    lit_ = std::make_unique<Shader>("lit", kLitVertex, kLitFragment);
    blob_ = std::make_unique<Shader>("blob shadow", kBlobVertex, kBlobFragment);
    glGenVertexArrays(1, &blobArray_);
    glGenBuffers(1, &blobBuffer_);
    glBindVertexArray(blobArray_);
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

WorldPass::~WorldPass() {
    glDeleteVertexArrays(1, &blobArray_);
    glDeleteBuffers(1, &blobBuffer_);
}

void WorldPass::QueueMeshes(const SceneItems& items, const RenderView& view) {
    for (const MeshRenderer* mesh : items.meshes) {
        if (!view.Sees(mesh->gameObject().layer) || !meshes_->Get(mesh->mesh)) continue;
        if (mesh->color.a <= 0) continue;
        Queued q{mesh->mesh, {mesh->transform().localToWorldMatrix(), ToVector(mesh->color)}, 0};
        // Blended things need sorting, so they get their distance along the view direction: with
        // the eye at z -10 looking along +z, an object at z 5 has depth 15. It is measured to the
        // object's origin, not its nearest point.
        if (mesh->color.a < 0.999f) {
            q.depth = glm::dot(Vector3(q.instance.model[3]) - view.position, view.forward);
            transparent_.push_back(q);
        } else {
            opaque_.push_back(q);
        }
    }
}

// The face of a skinned mesh is drawn on the front (+z) of its object's unit sphere: two eyes, a
// mouth and brows, bold enough to read at a phone's size. The happy shape (0) curves the mouth up
// into a wide smile and closes the eyes to arcs; the sad shape (1) turns the mouth down and raises
// the inner ends of the brows; with neither the mouth is a short straight line under round eyes.
void WorldPass::QueueFaces(const SceneItems& items, const RenderView& view) {
    const Vector4 ink{0.12f, 0.08f, 0.08f, 1};
    for (const SkinnedMeshRenderer* face : items.faces) {
        if (!view.Sees(face->gameObject().layer)) continue;
        const float happy = FaceWeight(*face, {"happy", "smile"}, 0);
        const float sad = FaceWeight(*face, {"sad"}, 1);
        const Matrix4 model = face->transform().localToWorldMatrix();
        // The sphere has radius 0.5, so z is the root of 0.25 - x * x - y * y, sunk by 0.015. An
        // eye at (0.16, 0.1) gets 0.463 - 0.015 = 0.448. The max keeps points beyond the rim from
        // a negative root.
        auto onSurface = [](float x, float y) {
            return Vector3(x, y, std::sqrt(std::max(0.25f - x * x - y * y, 0.0f)) - 0.015f);
        };
        // The part is scaled first, then turned, then moved, so `size` is along its own axes.
        // Being built on `model`, it follows the object's own scale and rotation.
        auto add = [&](PrimitiveMesh kind, Vector3 at, float turnZ, Vector3 size) {
            Matrix4 m = glm::translate(model, at);
            if (turnZ != 0) m = glm::rotate(m, turnZ * kDeg2Rad, Vector3(0, 0, 1));
            opaque_.push_back({kind, {glm::scale(m, size), ink}, 0});
        };
        // Round eyes that close to flat arcs in a smile.
        const float eyeHeight = 0.18f - 0.08f * happy;
        for (float side : {-1.0f, 1.0f})
            add(PrimitiveMesh::Sphere, onSurface(side * 0.16f, 0.1f + 0.02f * happy), 0,
                {0.12f, eyeHeight, 0.06f});
        // The mouth widens as it smiles and bends with the mood.
        const float halfWidth = 0.1f + 0.08f * happy + 0.03f * sad;
        // A full smile bends by 0.26: the ends sit at -0.17 + 0.26 - 0.06 = 0.03, the middle at
        // -0.23. Full sadness bends by -0.2, with the ends at -0.37 and the middle at -0.17.
        const float bend = 0.26f * happy - 0.2f * sad;
        constexpr int kMouthDots = 11;
        for (int i = 0; i < kMouthDots; ++i) {
            const float u = float(i) / (kMouthDots - 1) * 2 - 1;
            add(PrimitiveMesh::Sphere, onSurface(u * halfWidth, -0.17f + bend * u * u - 0.06f * happy), 0,
                {0.09f, 0.09f, 0.04f});
        }
        // At 90 degrees a brow lies flat; full sadness turns the one at -x to 120 and the one at
        // +x to 60, which lifts their inner ends.
        if (sad > 0.05f)
            for (float side : {-1.0f, 1.0f})
                add(PrimitiveMesh::Capsule, onSurface(side * 0.16f, 0.28f), 90 - side * 30 * sad,
                    {0.05f, 0.11f, 0.03f});
    }
}

// The caller sets shader, blending and depth state. Sorting by kind turns A B A into two draws
// rather than three but gives up the queue's order, so a depth-sorted queue must not ask for it.
void WorldPass::DrawQueue(std::vector<Queued>& queue, bool sortByKind) {
    if (queue.empty()) return;
    if (sortByKind)
        std::stable_sort(queue.begin(), queue.end(),
                         [](const Queued& a, const Queued& b) { return a.kind < b.kind; });
    // Runs of one kind share one instanced draw.
    for (size_t start = 0; start < queue.size();) {
        size_t end = start;
        instances_.clear();
        while (end < queue.size() && queue[end].kind == queue[start].kind)
            instances_.push_back(queue[end++].instance);
        const GpuMesh* mesh = meshes_->Get(queue[start].kind);
        glBindVertexArray(mesh->vertexArray);
        // The vertex array does not hold the GL_ARRAY_BUFFER binding, so the buffer is bound again
        // before it is filled.
        glBindBuffer(GL_ARRAY_BUFFER, meshes_->instanceBuffer());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(MeshInstance)), instances_.data(),
                     GL_STREAM_DRAW);
        DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                              GLsizei(instances_.size()));
        start = end;
    }
    glBindVertexArray(0);
}

void WorldPass::DrawShadows(const SceneItems& items, const RenderView& view) {
    struct Receiver {
        const MeshRenderer* mesh;
        WorldBox box;
    };
    std::vector<Receiver> receivers;
    for (const MeshRenderer* mesh : items.meshes) {
        if (!mesh->receiveShadow || !view.Sees(mesh->gameObject().layer)) continue;
        Vector3 min, max;
        meshes_->Bounds(mesh->mesh, min, max);
        receivers.push_back({mesh, BoxOf(mesh->transform().localToWorldMatrix(), min, max)});
    }
    if (receivers.empty()) return;

    Vector3 light = kDefaultLightDirection;
    float strength = 0.45f;
    if (items.light) {
        light = items.light->transform().forward();
        strength = std::clamp(items.light->shadowStrength, 0.0f, 1.0f);
    }
    // A zero direction cannot be normalised, so the light then falls straight down.
    light = glm::length(light) > 1e-6f ? glm::normalize(light) : Vector3(0, -1, 0);
    if (strength <= 0) return;

    blobVertices_.clear();
    for (const MeshRenderer* caster : items.meshes) {
        // Receivers cast no blob themselves, which keeps a floor from shading another floor
        // beneath it.
        if (!caster->castShadow || caster->receiveShadow || !view.Sees(caster->gameObject().layer)) continue;
        Vector3 min, max;
        meshes_->Bounds(caster->mesh, min, max);
        const WorldBox box = BoxOf(caster->transform().localToWorldMatrix(), min, max);
        const Vector3 centre = (box.min + box.max) * 0.5f;
        // The highest receiver top under the caster's centre.
        const Receiver* floor = nullptr;
        // A top up to 0.05 above the caster's underside still counts, so an object sunk slightly
        // into its floor keeps its shadow.
        for (const Receiver& r : receivers)
            if (r.mesh != caster && centre.x >= r.box.min.x && centre.x <= r.box.max.x &&
                centre.z >= r.box.min.z && centre.z <= r.box.max.z && r.box.max.y <= box.min.y + 0.05f &&
                (!floor || r.box.max.y > floor->box.max.y))
                floor = &r;
        if (!floor) continue;
        const float top = floor->box.max.y;
        const float height = std::max(box.min.y - top, 0.0f);
        // Fades with height: strength 0.45 at height 3 gives 0.225, and from 6 up there is none.
        const float alpha = strength * std::clamp(1.0f - height / 6.0f, 0.0f, 1.0f);
        if (alpha <= 0.01f) continue;
        const Vector3 size = box.max - box.min;
        const float radius = 0.75f * std::max(size.x, size.z) * (1.0f + 0.1f * height);
        if (radius <= 1e-4f) continue;
        // Leaned along the light, half as far as a real shadow would fall, so it stays under its caster.
        Vector2 shift{0, 0};
        // Nearly level light would throw the blob far away, so then it is not shifted. Light (0.6,
        // -0.8, 0) with the centre 2 above the floor moves it by 0.6 * 2.5 * 0.5 = 0.75 in x.
        if (light.y < -0.2f) shift = Vector2(light.x, light.z) * ((centre.y - top) / -light.y) * 0.5f;
        const Vector3 at{centre.x + shift.x, top + 0.005f, centre.z + shift.y};
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            blobVertices_.insert(blobVertices_.end(),
                                 {at.x + c[0] * radius, at.y, at.z + c[1] * radius, c[0], c[1], alpha});
    }
    if (blobVertices_.empty()) return;

    blob_->Use();
    blob_->Set("uViewProjection", view.viewProjection);
    glBindVertexArray(blobArray_);
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(blobVertices_.size() * sizeof(float)), blobVertices_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the blobs towards the eye in depth; with the 0.005 lift this keeps them from
    // flickering against the surface they lie on.
    glPolygonOffset(-1, -4);
    DrawArrays(GL_TRIANGLES, 0, GLsizei(blobVertices_.size() / 6));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void WorldPass::Draw(const SceneItems& items, const RenderView& view) {
    opaque_.clear();
    transparent_.clear();
    QueueMeshes(items, view);
    QueueFaces(items, view);

    Vector3 lightDirection = kDefaultLightDirection;
    Vector3 lightColor{1, 1, 1};
    Vector3 ambient{0.4f, 0.4f, 0.45f};
    if (const Light* light = items.light) {
        lightDirection = light->transform().forward();
        lightColor = Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
        ambient = {light->ambient.r, light->ambient.g, light->ambient.b};
    }
    if (glm::length(lightDirection) < 1e-6f) lightDirection = Vector3(0, -1, 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Clockwise triangles face front here, so a mesh wound the other way would lose its visible
    // side to culling.
    glFrontFace(GL_CW);
    lit_->Use();
    lit_->Set("uViewProjection", view.viewProjection);
    lit_->Set("uLightDirection", glm::normalize(lightDirection));
    lit_->Set("uLightColor", lightColor);
    lit_->Set("uAmbient", ambient);
    lit_->Set("uEye", view.position);
    lit_->Set("uViewForward", view.forward);
    lit_->Set("uOrthographic", view.orthographic ? 1.0f : 0.0f);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawQueue(opaque_, true);

    DrawShadows(items, view);

    if (!transparent_.empty()) {
        std::stable_sort(transparent_.begin(), transparent_.end(),
                         [](const Queued& a, const Queued& b) { return a.depth > b.depth; });
        // DrawShadows may have switched to the blob program; the uniforms set above stay with the
        // lit one.
        lit_->Use();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawQueue(transparent_, false);
        // A depth clear obeys this mask, so it has to be on again before the next one.
        glDepthMask(GL_TRUE);
    }
}

}  // namespace engine::gl
