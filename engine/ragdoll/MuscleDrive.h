#pragma once
#include <glm/mat3x3.hpp>

#include "engine/math/Math.h"

namespace engine {

// The maths of a muscle: a damped spring on the rotation of a body part relative to its parent
// part, stepped implicitly so that no stiffness or step length can make it overshoot and blow up.

// The rotation vector (axis × angle in radians, world axes) that turns `current` into `desired`
// the short way round.
Vector3 RotationError(const Quaternion& current, const Quaternion& desired);
// The same, for a `current` that went through glm::normalize already (a muscle shares that step
// with BoxInertia).
Vector3 UnitRotationError(const Quaternion& unitCurrent, const Quaternion& desired);

// The relative angular velocity a damped spring reaches after one implicit step of `dt`:
// (ω + dt·k·e) / (1 + dt·d + dt²·k), for an error `e` still to turn through and a relative angular
// velocity `ω`. `spring` is in 1/s², `damper` in 1/s; both are per unit of inertia.
Vector3 DrivenRelativeVelocity(const Vector3& error, const Vector3& relativeVelocity, float spring,
                               float damper, float dt);

// The inertia tensor of a solid box of `mass` and full `size`, about its centre, in world axes for a
// box turned by `rotation`.
glm::mat3 BoxInertia(float mass, const Vector3& size, const Quaternion& rotation);
// The same, for a `rotation` that went through glm::normalize already.
glm::mat3 UnitBoxInertia(float mass, const Vector3& size, const Quaternion& unitRotation);

// The angular impulse that changes the relative angular velocity of two bodies (child minus parent)
// by `change`, given their world inverse inertia tensors; the child takes it, the parent its opposite.
// A parent that cannot turn (absent or kinematic) has a zero inverse inertia.
Vector3 RelativeAngularImpulse(const glm::mat3& childInverseInertia, const glm::mat3& parentInverseInertia,
                               const Vector3& change);

}  // namespace engine
