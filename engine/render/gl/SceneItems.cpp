/*
 * Walks the scene tree and sorts its live, enabled components into the lists that the drawing
 * passes read. Gather empties the previous lists, visits each root depth first, then orders the
 * cameras. The lists hold plain pointers to components the scene's objects own, so they must be
 * gathered again once objects may have gone.
 */
#include "engine/render/gl/SceneItems.h"

#include <algorithm>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/core/ObjectCast.h"
#include "engine/core/Scene.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine::gl {

namespace {

void Visit(const GameObject& object, SceneItems& items) {
    // Returning here also skips the children, so an inactive parent hides its whole subtree.
    if (!object.activeSelf()) return;
    for (const auto& owned : object.Components()) {
        Component* component = owned.get();
        if (!component->Alive()) continue;
        auto* behaviour = component->AsBehaviour();
        if (!behaviour || !behaviour->enabled()) continue;
        if (auto* mesh = ObjectCast<MeshRenderer>(behaviour))
            items.meshes.push_back(mesh);
        else if (auto* camera = ObjectCast<Camera>(behaviour))
            items.cameras.push_back(camera);
        else if (auto* light = ObjectCast<Light>(behaviour)) {
            // One light is kept: the first enabled one in tree order, parents before children.
            if (!items.light) items.light = light;
        } else if (auto* face = ObjectCast<SkinnedMeshRenderer>(behaviour))
            items.faces.push_back(face);
        else if (auto* system = ObjectCast<ParticleSystem>(behaviour))
            items.particles.push_back(system);
        else if (auto* trail = ObjectCast<TrailRenderer>(behaviour))
            items.trails.push_back(trail);
    }
    for (const Transform* child : object.transform().children()) Visit(child->gameObject(), items);
}

}  // namespace

void SceneItems::Gather(const Scene& scene) {
    cameras.clear();
    light = nullptr;
    meshes.clear();
    faces.clear();
    particles.clear();
    trails.clear();
    for (const GameObject* root : scene.roots()) Visit(*root, *this);
    // A stable sort leaves cameras of equal depth in tree order, so their layering does not change
    // between frames.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

}  // namespace engine::gl
