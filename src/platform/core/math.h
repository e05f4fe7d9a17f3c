#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstring>
#include <type_traits>

namespace fps {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

/// Left-handed, y up: x right, z forward. Angles in degrees.
namespace math {

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

/// Equal bit for bit, so that even a zero's sign counts: what a result made from these values
/// was made from (a kept answer stands only for the very same inputs).
template <class T>
bool SameBits(const T& a, const T& b) {
    // for values of floats alone (vectors, rotations), which hold no padding
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Roll about z first, then pitch about x, then yaw about y: q = qy * qx * qz.
Quat FromEuler(Vec3 degrees);
/// Euler angles of a rotation, each in [0, 360).
Vec3 ToEuler(Quat rotation);
/// ToEuler(rotation).y alone: the heading about the vertical.
float Yaw(Quat rotation);
/// The rotation whose forward is `forward` and whose up is as close to `up` as possible;
/// the identity for a zero forward.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
Quat AngleAxis(float degrees, Vec3 axis);

/// Interpolations clamp their fraction to [0, 1]; Slerp takes the shorter arc.
float Lerp(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Quat Slerp(Quat a, Quat b, float t);

float Clamp(float value, float lo, float hi);
float Clamp01(float value);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Wraps an angle difference into (-180, 180].
float DeltaAngle(float current, float target);
/// Degrees in [0, 180]; 0 when either vector is zero.
float Angle(Vec3 a, Vec3 b);
float Angle(Quat a, Quat b);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
Vec3 Normalized(Vec3 v);
float Magnitude(Vec3 v);
float Distance(Vec3 a, Vec3 b);
/// Distance in the ground plane: the height (y) of both points left out.
float FlatDistance(Vec3 a, Vec3 b);

/// Critically damped spring towards `target`; `velocity` is kept by the caller between calls.
/// smoothTime and deltaTime in seconds. No top speed.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);

/// Repeats t in [0, length).
float Repeat(float t, float length);
float PingPong(float t, float length);
float Sign(float value);  ///< 1 for zero and positive values, like the engine the logic targets

}  // namespace math
}  // namespace fps
