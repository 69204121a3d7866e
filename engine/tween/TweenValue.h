#pragma once
#include "engine/math/Math.h"

namespace engine {

// The value types a tween can animate. Every one travels through the tween as four floats;
// `rotation` values are interpolated the shortest way round instead of component by component.
template <class T>
struct TweenValue;

template <>
struct TweenValue<float> {
    static constexpr bool rotation = false;
    static Vector4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const Vector4& v) { return v.x; }
};

template <>
struct TweenValue<Vector2> {
    static constexpr bool rotation = false;
    static Vector4 Pack(const Vector2& v) { return {v.x, v.y, 0, 0}; }
    static Vector2 Unpack(const Vector4& v) { return {v.x, v.y}; }
};

template <>
struct TweenValue<Vector3> {
    static constexpr bool rotation = false;
    static Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
    static Vector3 Unpack(const Vector4& v) { return {v.x, v.y, v.z}; }
};

template <>
struct TweenValue<Vector4> {
    static constexpr bool rotation = false;
    static Vector4 Pack(const Vector4& v) { return v; }
    static Vector4 Unpack(const Vector4& v) { return v; }
};

template <>
struct TweenValue<Color> {
    static constexpr bool rotation = false;
    static Vector4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static Color Unpack(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
};

template <>
struct TweenValue<Quaternion> {
    static constexpr bool rotation = true;
    static Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
    static Quaternion Unpack(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
};

}  // namespace engine
