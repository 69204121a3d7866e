#pragma once
// Engine maths: glm types with the engine's conventions on top.
// Left-handed, y up, z forward, x right. Euler angles in degrees, applied z, then x, then y;
// reported Euler angles lie in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
}  // namespace vec3

inline const Quaternion kIdentity{1, 0, 0, 0};

// Rotation from Euler angles in degrees (z first, then x, then y).
Quaternion FromEuler(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360), such that FromEuler gives the same rotation back.
Vector3 ToEuler(const Quaternion& q);
// Rotation whose forward (+z) points along `forward` and whose up is as close to `up` as possible.
// A zero direction gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
// The shortest rotation that turns direction `from` into direction `to` (zero vectors: identity).
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);
// True when two rotations turn every vector the same way, within `epsilon`.
bool SameRotation(const Quaternion& a, const Quaternion& b, float epsilon = 1e-4f);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
