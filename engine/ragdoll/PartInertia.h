#pragma once
#include <glm/mat3x3.hpp>

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class BoxCollider;
class Rigidbody;

// The inverse inertia tensor a muscle sizes its impulses with, about a body's centre of mass in
// world axes: from the box of the first solid BoxCollider on the body's object, or the unit cube the
// physics world gives a body without one. The joints only ever add to what a part seems to weigh
// against a turn, so an impulse sized with this never overshoots.
//
// Kept while the body's world pose, its mass and its box stay, so the muscles of a part and of the
// parts hanging from it share one computation a step.
class PartInertia {
  public:
    // For a running body (active and enabled), as the muscles ask: on one, every box that is switched
    // on has said so.
    const glm::mat3& InverseOf(const Rigidbody& body);
    // The same, with glm::normalize of the body's world rotation worked out already.
    const glm::mat3& InverseOf(const Rigidbody& body, const Quaternion& unitRotation);

  private:
    const glm::mat3& InverseOf(const Rigidbody& body, const Quaternion* unitRotation);
    const BoxCollider* SolidBox(const Rigidbody& body);

    Ref<const Rigidbody> body_;
    bool known_ = false;
    uint32_t version_ = 0;
    float mass_ = 0;
    const BoxCollider* usedBox_ = nullptr;
    Vector3 size_{0, 0, 0};
    glm::mat3 inverse_{1.0f};
    // The box as last looked up on the body's object.
    bool looked_ = false;
    uint32_t switches_ = 0;
    Ref<const BoxCollider> box_;
    // A trigger box was passed over: it can turn solid unseen, so the lookup is not kept.
    bool passedTrigger_ = false;
};

}  // namespace engine
