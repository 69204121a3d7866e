#include "engine/math/Math.h"

#include <cmath>

namespace engine {

Quaternion FromEuler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * kDeg2Rad, vec3::right);
    const Quaternion qy = glm::angleAxis(degrees.y * kDeg2Rad, vec3::up);
    const Quaternion qz = glm::angleAxis(degrees.z * kDeg2Rad, vec3::forward);
    return qy * qx * qz;
}

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

Vector3 ToEuler(const Quaternion& q) {
    // With R = Ry * Rx * Rz: R[1][2] = -sin x, R[1][0] = cos x sin z, R[1][1] = cos x cos z,
    // R[0][2] = sin y cos x, R[2][2] = cos y cos x. glm indexes m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // x from atan2 rather than asin: asin loses precision near +-90, where the game still needs exact
    // round trips. Only when cos x is tiny does the gimbal branch lose less than the general one.
    const float cx = std::sqrt(at(1, 0) * at(1, 0) + at(1, 1) * at(1, 1));
    const float x = std::atan2(-at(1, 2), cx);
    float y, z;
    if (cx > 5e-4f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: z and y turn about the same axis; put it all into y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float length = glm::length(forward);
    if (length < 1e-9f) return kIdentity;
    const Vector3 z = forward / length;
    Vector3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along `up`: any perpendicular will do, keep it stable.
        x = glm::cross(std::abs(z.y) < 0.9f ? vec3::up : vec3::forward, z);
    }
    x = glm::normalize(x);
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-9f || lt < 1e-9f) return kIdentity;
    const Vector3 a = from / lf, b = to / lt;
    const float cosine = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
    if (cosine > 0.999999f) return kIdentity;
    if (cosine < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vector3 axis = glm::cross(vec3::right, a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(vec3::up, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    return glm::normalize(glm::angleAxis(std::acos(cosine), glm::normalize(glm::cross(a, b))));
}

bool SameRotation(const Quaternion& a, const Quaternion& b, float epsilon) {
    return std::abs(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) < epsilon;
}

}  // namespace engine
