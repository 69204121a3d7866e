#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Muscle;

// The tuning shared by the muscles of one ragdoll, on the ragdoll's root. Each Muscle below it
// uses these values (a Muscle with no RagdollMuscles above it uses the defaults).
//
// A muscle turns its part towards its target rotation relative to its parent part with a damped
// spring of strength pin weight × the part's muscle weight × `muscleWeight`. Gains are per unit of
// inertia, so a heavy thigh and a light hand with the same gains move alike; the spring is stepped
// implicitly and is stable at any gain and step length.
//
// Pins lowered by hits regain `pinRegainRate` per second up to 1. Every fixed step each part's
// speed is clamped to `maxPartSpeed` and its angular speed to `maxPartAngularSpeed`, so no knock or
// contact can fling the body. A value that is not a number, or is negative (or 0 for the speed
// limits), reads as its default.
class RagdollMuscles : public Behaviour {
  public:
    float muscleSpring = 400;        // 1/s²: a full-strength muscle swings at about 20 rad/s (3 Hz)
    float muscleDamper = 30;         // 1/s: a little under critical damping, so a knock sways
    float muscleWeight = 1;          // 0..1, all muscles at once
    float pinRegainRate = 0.25f;     // pin weight per second
    float maxPartSpeed = 5;          // units per second
    float maxPartAngularSpeed = 12;  // radians per second

    // The muscles below this object, active ones, in hierarchy order.
    std::vector<Muscle*> muscles() const;
    // Sets the pin weight of every muscle (clamped to 0..1).
    void SetPinWeight(float weight);

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("muscleSpring", &RagdollMuscles::muscleSpring);
        t.Field("muscleDamper", &RagdollMuscles::muscleDamper);
        t.Field("muscleWeight", &RagdollMuscles::muscleWeight);
        t.Field("pinRegainRate", &RagdollMuscles::pinRegainRate);
        t.Field("maxPartSpeed", &RagdollMuscles::maxPartSpeed);
        t.Field("maxPartAngularSpeed", &RagdollMuscles::maxPartAngularSpeed);
        t.Method("SetPinWeight", &RagdollMuscles::SetPinWeight);
    }
};

}  // namespace engine
