#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

class Engine;
class Collider;
class ConfigurableJoint;
class Rigidbody;
namespace physics_detail {
struct WorldState;
}

// The simulation behind the physics components of one engine (Engine::Get<PhysicsWorld>()).
//
// Each fixed step (Subsystem::PhysicsStep): bring the world up to date with the scene (bodies,
// colliders and joints that came, went or changed; kinematic bodies, static and trigger colliders
// where their transforms are now; dynamic bodies that code moved), apply the waiting forces,
// simulate, and write the dynamic bodies' world poses back to their transforms, parents before
// children. Then (AfterPhysicsStep) the pairs that started touching in that step are reported:
// OnTriggerEnter when either collider is a trigger, OnCollisionEnter otherwise, to every running
// behaviour of each collider's object and of its attached body's object when that is another one.
// A pair reports again only after it stopped touching. A report whose colliders were disabled or
// deactivated by an earlier report of the same step is dropped.
class PhysicsWorld : public Subsystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;

    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      uint32_t layerMask, QueryTriggerInteraction triggers);

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);

  private:
    friend class Rigidbody;
    friend class Collider;
    friend class ConfigurableJoint;
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    // Switched off: out of the world, its Bullet objects kept for switching on again.
    void Remove(Collider& collider);
    // Gone for good.
    void Release(Collider& collider);
    void Add(ConfigurableJoint& joint);
    void Remove(ConfigurableJoint& joint);

    std::unique_ptr<physics_detail::WorldState> state_;
};

}  // namespace engine
