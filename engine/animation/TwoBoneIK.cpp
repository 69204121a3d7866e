#include "engine/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTiny = 1e-6f;

// Any unit vector at right angles to `v` (unit).
Vector3 Perpendicular(const Vector3& v) {
    const Vector3 other = std::abs(v.y) < 0.9f ? vec3::up : vec3::right;
    return glm::normalize(glm::cross(v, other));
}

// The shortest rotation taking unit vector `from` onto unit vector `to`.
Quaternion FromTo(const Vector3& from, const Vector3& to) {
    const float d = glm::dot(from, to);
    if (d > 1 - kTiny) return kIdentity;
    if (d < -1 + kTiny) return glm::angleAxis(kPi, Perpendicular(from));
    const Vector3 axis = glm::cross(from, to);
    return glm::normalize(Quaternion(1 + d, axis.x, axis.y, axis.z));
}

float AngleBetween(const Vector3& a, const Vector3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

}  // namespace

bool SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& hand, const Vector3& goal) {
    const Vector3 a = upper.position();
    const Vector3 b = lower.position();
    const Vector3 c = hand.position();
    const float upperLength = glm::length(b - a);
    const float lowerLength = glm::length(c - b);
    const float reach = glm::length(goal - a);
    if (upperLength < kTiny || lowerLength < kTiny || reach < kTiny) return false;

    // 1. Bend the elbow until shoulder-to-hand spans the distance to the goal.
    const float margin = 1e-4f * (upperLength + lowerLength);
    const float minReach = std::abs(upperLength - lowerLength) + margin;
    const float maxReach = std::max(upperLength + lowerLength - margin, minReach);
    const float span = std::clamp(reach, minReach, maxReach);
    const float wanted =
        std::acos(std::clamp((upperLength * upperLength + lowerLength * lowerLength - span * span) /
                                 (2 * upperLength * lowerLength),
                             -1.0f, 1.0f));
    const float current = AngleBetween(a - b, c - b);
    Vector3 axis = glm::cross(a - b, c - b);
    if (glm::length(axis) < kTiny * upperLength * lowerLength) {
        // A straight arm has no bend plane: bend towards the goal's side, or anywhere.
        axis = glm::cross(a - b, goal - a);
        if (glm::length(axis) < kTiny * upperLength * reach) axis = Perpendicular(glm::normalize(a - b));
    }
    lower.SetRotation(glm::angleAxis(wanted - current, glm::normalize(axis)) * lower.rotation());

    // 2. Swing the shoulder so the hand lies on the line to the goal.
    const Quaternion swing = FromTo(glm::normalize(hand.position() - a), glm::normalize(goal - a));
    upper.SetRotation(swing * upper.rotation());
    return true;
}

}  // namespace engine
