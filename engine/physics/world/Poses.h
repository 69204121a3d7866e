#pragma once
// Conversions between the engine's and Bullet's types, rigid placements and the tolerances the
// world compares them with.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

inline bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool Finite(const btQuaternion& q) {
    return std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// A rigid placement without scale.
struct Pose {
    Vector3 p{0, 0, 0};
    Quaternion q{1, 0, 0, 0};

    Pose operator*(const Pose& o) const { return {p + q * o.p, glm::normalize(q * o.q)}; }
    Pose Inverse() const {
        const Quaternion inverse = glm::inverse(q);
        return {inverse * -p, inverse};
    }
    bool Finite() const { return physics_detail::Finite(p) && physics_detail::Finite(q); }
};

// Tolerances sit above float noise (so recomputed poses compare equal even far from the origin)
// and far below anything a game moves on purpose.
inline bool Near(const Vector3& a, const Vector3& b) {
    const float epsilon = 1e-5f * std::max({1.0f, std::abs(a.x), std::abs(a.y), std::abs(a.z)});
    const Vector3 d = glm::abs(a - b);
    return d.x <= epsilon && d.y <= epsilon && d.z <= epsilon;
}
inline bool Near(const Quaternion& a, const Quaternion& b) {
    const Quaternion c = glm::dot(a, b) < 0 ? -b : b;  // q and -q turn alike
    return std::abs(a.x - c.x) <= 1e-5f && std::abs(a.y - c.y) <= 1e-5f && std::abs(a.z - c.z) <= 1e-5f &&
           std::abs(a.w - c.w) <= 1e-5f;
}
inline bool Near(const Pose& a, const Pose& b) {
    return Near(a.p, b.p) && Near(a.q, b.q);
}

// Equal, with every NaN equal to every other: a broken value must not look new at every step.
inline bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

inline btTransform ToBt(const Pose& pose) {
    return btTransform(ToBt(pose.q), ToBt(pose.p));
}
// From a Bullet transform's origin and its rotation as getRotation() gives it: that conversion from
// the matrix is not cheap, so one that was needed anyway is passed on.
inline Pose FromBt(const btVector3& origin, const btQuaternion& rotation) {
    return {FromBt(origin), glm::normalize(FromBt(rotation))};
}
inline Pose FromBt(const btTransform& t) {
    return FromBt(t.getOrigin(), t.getRotation());
}

inline Pose WorldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

inline Vector3 ClampLength(const Vector3& v, float max) {
    const float length = glm::length(v);
    return length > max ? v * (max / length) : v;
}

// The joint frame: x along `axis`, y along `secondary` made perpendicular, z completing them.
inline Quaternion JointAxes(Vector3 axis, Vector3 secondary) {
    if (!Finite(axis) || glm::length(axis) < 1e-6f) axis = vec3::right;
    axis = glm::normalize(axis);
    if (!Finite(secondary)) secondary = vec3::up;
    Vector3 y = secondary - axis * glm::dot(axis, secondary);
    if (glm::length(y) < 1e-6f) {
        y = std::abs(axis.y) < 0.9f ? vec3::up : vec3::forward;
        y = y - axis * glm::dot(axis, y);
    }
    y = glm::normalize(y);
    const Vector3 z = glm::cross(axis, y);
    return glm::normalize(glm::quat_cast(glm::mat3(axis, y, z)));
}

}  // namespace engine::physics_detail
