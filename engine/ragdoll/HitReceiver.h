#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Muscle;

// Takes the knocks of one body part; it sits on the part's Rigidbody object.
//
// Hit(unpin, force, point) lowers the part's muscle pin by unpin × `unpinScale` (the game's tap
// knock of 10 takes 0.1 off a pin of 1) and pushes the part with `force` as an impulse at `point`.
// The impulse is capped at `maxImpulse`, and a point off the part is brought onto its box, so a
// far-off point cannot spin it wildly. A hit with a value that is not a number is ignored with a
// warning; a negative unpin loosens nothing.
class HitReceiver : public Behaviour {
  public:
    Ref<Muscle> muscle;  // the part's muscle; found on this object at creation when not set
    float unpinScale = 0.01f;
    float maxImpulse = 50;  // mass × units per second

    void Hit(float unpin, Vector3 force, Vector3 point);

    void OnCreate() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("muscle", &HitReceiver::muscle);
        t.Field("unpinScale", &HitReceiver::unpinScale);
        t.Field("maxImpulse", &HitReceiver::maxImpulse);
    }
};

}  // namespace engine
