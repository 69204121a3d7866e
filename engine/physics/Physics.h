#pragma once
// Physics over Bullet. What lives where: Rigidbody, BoxCollider (on Collider) and ConfigurableJoint
// are the components; PhysicsWorld runs the fixed step and reports contacts (Collision.h);
// PhysicsSettings loads the scene's layer matrix; this file holds the static queries and settings.
// The rule: the simulation and its contact reports happen only in fixed steps (0.02 s), so a moved
// collider is noticed at the next step, not in the frame it moved; the queries here see it at once.
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // unit, the surface normal at the hit
    float distance = 0;       // from the ray's origin
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's attached body; absent for a static collider
    Transform& transform() const;
};

// The physics queries and settings of the current engine (Engine::Current()); each call reaches its
// PhysicsWorld, creating it on first use.
class Physics {
  public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast" (2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider on a layer of `layerMask` that the ray enters within `maxDistance`
    // (the direction need not be unit length; a zero or non-finite one hits nothing). Rays starting
    // inside a collider do not hit it. Triggers are skipped unless asked for: a ray looks for
    // something solid under the pointer, and weapons in flight are triggers. The query sees the
    // scene as it is now: objects moved, enabled or disabled since the last step included.
    static std::optional<RaycastHit> Raycast(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // The layer collision matrix: every pair collides until ignored. Layers are 0..31
    // (std::out_of_range otherwise).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
};

}  // namespace engine
