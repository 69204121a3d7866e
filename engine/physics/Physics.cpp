/*
 * Forwards each static call to the PhysicsWorld of the current engine. It keeps no state of its
 * own, so gravity and the layer matrix belong to that engine's world.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Looked up on each call and not cached, so the calls follow a change of the current engine.
PhysicsWorld& World() {
    return Engine::Current().Get<PhysicsWorld>();
}
}  // namespace

Transform& RaycastHit::transform() const {
    // Reads through `collider`, so the hit must come from a query and its collider must still
    // exist.
    return collider->transform();
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
    return World().Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World().IgnoreLayerCollision(layerA, layerB, ignore);
}

// True means that the pair is ignored, not that it collides.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return World().GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 Physics::gravity() {
    return World().gravity();
}

void Physics::SetGravity(const Vector3& gravity) {
    World().SetGravity(gravity);
}

}  // namespace engine
