#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct JointSlot;
struct WorldState;
}  // namespace physics_detail

enum class ConfigurableJointMotion { Locked, Limited, Free };

template <>
struct EnumNames<ConfigurableJointMotion> {
    static constexpr const char* const names[] = {"Locked", "Limited", "Free"};
    static constexpr int count = 3;
};

// Ties the Rigidbody on this object to `connectedBody`, or to the world when that is none. Without
// a Rigidbody of its own the joint's side is the world at the object's pose, following the object
// when code moves it.
//
// The joint frame sits at `anchor` (local to this object) with its x axis along `axis` and its y
// axis along `secondaryAxis`. Linear motion along each frame axis is locked, limited to
// ±linearLimit or free; angular motion about x is limited to [lowAngularXLimit, highAngularXLimit]
// and about y and z to ±angularYLimit / ±angularZLimit (degrees; y stays within ±85). The rest pose
// is the bodies' relative pose when the joint is (re)built. By default the linear motion is locked
// and the angular motion free: a ball joint that holds the connected body at the anchor.
//
// With `autoConfigureConnectedAnchor` the connected side's anchor is taken where the anchor is at
// build time and written back to `connectedAnchor` (local to the connected body, or world space);
// otherwise `connectedAnchor` is used. Changing `connectedBody` or any other field rebuilds the joint
// at the next step. The joined bodies do not collide with each other unless `enableCollision`.
class ConfigurableJoint : public Behaviour {
  public:
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0, 0, 0};
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor{0, 0, 0};
    Vector3 axis{1, 0, 0};
    Vector3 secondaryAxis{0, 1, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0;
    float lowAngularXLimit = 0;
    float highAngularXLimit = 0;
    float angularYLimit = 0;
    float angularZLimit = 0;
    bool enableCollision = false;

    ~ConfigurableJoint() override;

    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("connectedBody", &ConfigurableJoint::connectedBody);
        t.Field("anchor", &ConfigurableJoint::anchor);
        t.Field("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor);
        t.Field("connectedAnchor", &ConfigurableJoint::connectedAnchor);
        t.Field("axis", &ConfigurableJoint::axis);
        t.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
        t.Field("xMotion", &ConfigurableJoint::xMotion);
        t.Field("yMotion", &ConfigurableJoint::yMotion);
        t.Field("zMotion", &ConfigurableJoint::zMotion);
        t.Field("angularXMotion", &ConfigurableJoint::angularXMotion);
        t.Field("angularYMotion", &ConfigurableJoint::angularYMotion);
        t.Field("angularZMotion", &ConfigurableJoint::angularZMotion);
        t.Field("linearLimit", &ConfigurableJoint::linearLimit);
        t.Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
        t.Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
        t.Field("angularYLimit", &ConfigurableJoint::angularYLimit);
        t.Field("angularZLimit", &ConfigurableJoint::angularZLimit);
        t.Field("enableCollision", &ConfigurableJoint::enableCollision);
    }

  private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldState;
    PhysicsWorld* world_ = nullptr;
    physics_detail::JointSlot* slot_ = nullptr;
};

}  // namespace engine
