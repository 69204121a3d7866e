#pragma once
#include <vector>

namespace engine {
class Scene;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class SkinnedMeshRenderer;
}  // namespace engine

namespace engine::gl {

// What one frame draws, gathered in one walk over the active objects (hierarchy order).
struct SceneItems {
    std::vector<Camera*> cameras;  // active and enabled, ascending depth (hierarchy order on ties)
    Light* light = nullptr;        // the first active and enabled light
    std::vector<MeshRenderer*> meshes;
    std::vector<SkinnedMeshRenderer*> faces;
    std::vector<ParticleSystem*> particles;
    std::vector<TrailRenderer*> trails;

    void Gather(const Scene& scene);
};

}  // namespace engine::gl
