/*
 * Provides the stateless maths of a muscle step. The rotation error feeds the implicit spring,
 * which gives the relative angular velocity to reach; the difference from the present one then
 * becomes an impulse, sized by both bodies' inverse inertias.
 */
#include "engine/ragdoll/MuscleDrive.h"

#include <cmath>

namespace engine {

Vector3 RotationError(const Quaternion& current, const Quaternion& desired) {
    return UnitRotationError(glm::normalize(current), desired);
}

Vector3 UnitRotationError(const Quaternion& unitCurrent, const Quaternion& desired) {
    Quaternion e = glm::normalize(desired) * glm::inverse(unitCurrent);
    // A quaternion and its negative are the same rotation; a negative w means more than half a
    // turn, so 270° becomes 90° the other way.
    if (e.w < 0) e = -e;  // the short way round
    const Vector3 v(e.x, e.y, e.z);
    const float s = glm::length(v);
    if (s < 1e-6f) return v * 2.0f;  // small angles: angle ≈ 2·sin(angle/2)
    const float angle = 2.0f * std::atan2(s, e.w);
    return v * (angle / s);
}

Vector3 DrivenRelativeVelocity(const Vector3& error, const Vector3& relativeVelocity, float spring,
                               float damper, float dt) {
    // With error 0.1, no velocity, spring 400, damper 30 and dt 0.02 this is 0.8 / 1.76, about
    // 0.45 rad/s. The divisor grows with the gains, which bounds the result.
    return (relativeVelocity + error * (dt * spring)) / (1.0f + dt * damper + dt * dt * spring);
}

glm::mat3 BoxInertia(float mass, const Vector3& size, const Quaternion& rotation) {
    return UnitBoxInertia(mass, size, glm::normalize(rotation));
}

glm::mat3 UnitBoxInertia(float mass, const Vector3& size, const Quaternion& unitRotation) {
    const Vector3 s2 = size * size;
    const glm::mat3 local(mass * (s2.y + s2.z) / 12.0f, 0, 0,  //
                          0, mass * (s2.x + s2.z) / 12.0f, 0,  //
                          0, 0, mass * (s2.x + s2.y) / 12.0f);
    const glm::mat3 r = glm::mat3_cast(unitRotation);
    // The transpose serves as the inverse, which holds only for a pure rotation; hence the unit
    // quaternion.
    return r * local * glm::transpose(r);
}

Vector3 RelativeAngularImpulse(const glm::mat3& childInverseInertia, const glm::mat3& parentInverseInertia,
                               const Vector3& change) {
    const glm::mat3 sum = childInverseInertia + parentInverseInertia;
    const float det = glm::determinant(sum);
    // Written as a negated test so that a NaN determinant is caught along with zero, the case of
    // two bodies that cannot turn.
    if (!(std::abs(det) > 0) || !std::isfinite(det)) return vec3::zero;
    const Vector3 impulse = glm::inverse(sum) * change;
    return std::isfinite(impulse.x) && std::isfinite(impulse.y) && std::isfinite(impulse.z) ? impulse
                                                                                            : vec3::zero;
}

}  // namespace engine
