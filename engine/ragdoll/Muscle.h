#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ragdoll/PartInertia.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class RagdollMuscles;
class Rigidbody;
class Transform;

// Holds the body part on its object (its Rigidbody) in a pose relative to its parent part, each
// fixed step: a damped spring on the relative rotation, pushing the part and, the other way, its
// parent part (see RagdollMuscles for the tuning and the speed clamps).
//
// The target pose is the relative rotation the parts had when the muscle started, or, with
// `target` set, that transform's local rotation (a bone of an animated copy of the skeleton with the
// same nesting). A part without a parent part is held at its world rotation.
//
// The strength is pin weight × `muscleWeight` × the ragdoll's muscle weight. Hits lower the pin
// weight (Unpin); it regains over time.
class Muscle : public Behaviour {
  public:
    // The part this one hangs from; when none is set at start, the connected body of the
    // ConfigurableJoint on this object, else the nearest Rigidbody above this object.
    Ref<Rigidbody> parentBody;
    Ref<Transform> target;
    float muscleWeight = 1;  // this part's share, 0 or more
    float pinWeight = 1;     // 0..1

    // Lowers the pin weight by `amount` (0 or more; clamped at 0).
    void Unpin(float amount);
    void SetPinWeight(float weight);
    // The relative rotation the muscle turns its part towards now.
    Quaternion TargetRotation() const;
    // The part's rotation relative to its parent part now.
    Quaternion RelativeRotation() const;
    // The spring's share of full strength, 0 or more.
    float Strength() const;

    void OnCreate() override;
    void OnStart() override;
    void OnFixedStep() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("parentBody", &Muscle::parentBody);
        t.Field("target", &Muscle::target);
        t.Field("muscleWeight", &Muscle::muscleWeight);
        t.Field("pinWeight", &Muscle::pinWeight);
    }

  private:
    void Bind();
    Quaternion ParentRotation() const;
    PartInertia& ParentInertia(const Rigidbody& parent);

    Ref<RagdollMuscles> group_;
    Ref<Rigidbody> body_;
    Quaternion rest_{1, 0, 0, 0};
    bool bound_ = false;
    PartInertia inertia_;  // of body_
    // The parent part's muscle, whose inertia of the parent is shared; without one, our own copy.
    Ref<const Rigidbody> parentMuscleOf_;
    Ref<Muscle> parentMuscle_;
    PartInertia parentInertia_;
};

}  // namespace engine
