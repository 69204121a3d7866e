#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodySlot;
struct WorldState;
}  // namespace physics_detail

// How AddForce and its kin apply their vector.
enum class ForceMode {
    Force,           // a continuous force over the next step (mass × units / s²)
    Acceleration,    // a continuous acceleration over the next step; mass does not matter
    Impulse,         // an instant change of momentum
    VelocityChange,  // an instant change of velocity; mass does not matter
};

template <>
struct EnumNames<ForceMode> {
    static constexpr const char* const names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
    static constexpr int count = 4;
};

// World axes a body may not move along or turn about; combine them with |.
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

// Puts its object under the physics simulation. The colliders on the object and on children that
// have no body of their own move with it; its centre of mass is the volume-weighted centre of its
// solid colliders.
//
// A dynamic body is simulated and its object's world position and rotation are written after each
// step; moving the object from code teleports the body, keeping its velocity. A kinematic body
// follows its object (parenting, tweens, code) and pushes dynamic bodies without being pushed.
// Field changes (mass, isKinematic, constraints) take effect at the next step.
//
// Velocities read what the last step left, or what was set since. A body leaving the world
// (disabled, deactivated, destroyed) comes back at rest. Speeds are clamped to kMaxSpeed and
// kMaxAngularSpeed, non-finite inputs are ignored with a warning, and a body whose state turns
// non-finite is put back where it was before that step, at rest.
class Rigidbody : public Behaviour {
  public:
    static constexpr float kMaxSpeed = 500;        // units per second
    static constexpr float kMaxAngularSpeed = 50;  // radians per second

    float mass = 1;  // kept within [1e-3, 1e6]
    float drag = 0;  // velocity lost per second: v *= 1 / (1 + dt * drag) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;

    ~Rigidbody() override;

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& velocity);
    // Radians per second about world axes.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& angularVelocity);
    Vector3 worldCenterOfMass() const;

    // Forces act at the next step; kinematic bodies ignore them.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("mass", &Rigidbody::mass);
        t.Field("drag", &Rigidbody::drag);
        t.Field("angularDrag", &Rigidbody::angularDrag);
        t.Field("useGravity", &Rigidbody::useGravity);
        t.Field("isKinematic", &Rigidbody::isKinematic);
        t.Field("constraints", &Rigidbody::constraints);
    }

  private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldState;
    void ClearMotion();

    PhysicsWorld* world_ = nullptr;
    physics_detail::BodySlot* slot_ = nullptr;
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
    bool velocityDirty_ = false;
    Vector3 centerOfMass_{0, 0, 0};  // in the object's unscaled local space
    // Waiting for the next step: momentum through the mass / inertia, and plain velocity changes.
    Vector3 impulse_{0, 0, 0};
    Vector3 velocityChange_{0, 0, 0};
    Vector3 angularImpulse_{0, 0, 0};
    Vector3 angularVelocityChange_{0, 0, 0};
};

}  // namespace engine
