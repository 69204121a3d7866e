#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
struct WorldState;
}  // namespace physics_detail

// The shape of an object in the physics world. It moves with its attached rigid body (the nearest
// enabled Rigidbody on its object or a parent) and is static without one. A trigger only reports
// overlaps; a solid collider also pushes. Enabling, disabling, deactivating and switching
// `isTrigger` take effect at the next physics step or query.
//
// Contacts need a rigid body on at least one side (kinematic counts), so two static colliders never
// meet; two solid colliders meet only if one of them is on a dynamic body (kinematic and static
// solids pass through each other without a report). Colliders of one body never meet each other.
class Collider : public Behaviour {
  public:
    bool isTrigger = false;

    ~Collider() override;

    Rigidbody* attachedRigidbody() const;
    // Goes up whenever any collider is switched on or off or goes away: while it stays, which
    // colliders an object has switched on stands (whether they are triggers is not part of it).
    static uint32_t switchVersion() { return switchVersion_; }
    // The point of the collider nearest to `worldPoint`; the point itself when it lies inside.
    virtual Vector3 ClosestPoint(const Vector3& worldPoint) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("isTrigger", &Collider::isTrigger);
    }

  protected:
    Collider() = default;

    // The shape as a box in the object's local space, before the transform's scale.
    struct LocalBox {
        Vector3 center{0, 0, 0};
        Vector3 size{1, 1, 1};
    };
    virtual LocalBox Box() const = 0;

  private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldState;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderSlot* slot_ = nullptr;
    static inline uint32_t switchVersion_ = 0;
};

}  // namespace engine
