/*
 * Helpers for rotations, angles and easing over glm types, working in degrees and turning to
 * radians only around trigonometry. FromEuler composes three AngleAxis turns, and ToEuler and Yaw
 * read angles back through the same EulerMatrix, so their headings agree. RotateTowards measures
 * with Angle and moves with Slerp. Nothing is stored between calls; SmoothDamp's velocity stays
 * with the caller.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fps::math {

namespace {
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -450 gives -90, which the next step lifts to 270.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod of a value just below 0 can round up to 360
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
}  // namespace

Quat AngleAxis(float degrees, Vec3 axis) {
    // An axis of length one is its own normal (its length's root and the division by it are
    // exact), and a turn of +0 is glm's own answer without the sine and cosine: w 1, the axis
    // times the sine of +0. Most turns are about a unit axis, and Euler angles are mostly 0.
    const Vec3 unit = glm::dot(axis, axis) == 1.0f ? axis : Normalized(axis);
    // The bit test lets through +0 but not -0, whose sine would carry the other sign.
    if (std::bit_cast<std::uint32_t>(degrees) == 0) return Quat(1.0f, unit * 0.0f);
    return glm::angleAxis(glm::radians(degrees), unit);
}

Quat FromEuler(Vec3 d) {
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

namespace {
// m[column][row]; R = Ry * Rx * Rz gives m12 = -sin(x)
struct EulerMatrix {
    // The matrix conversion expects a unit quaternion, and rounding could still push the sine just
    // past 1, where asin gives NaN.
    explicit EulerMatrix(Quat q)
        : m(glm::mat3_cast(glm::normalize(q))), sinX(std::clamp(-m[2][1], -1.0f, 1.0f)) {}
    // True within about 0.26 degrees of straight up or down; the negated comparison also counts
    // NaN as locked.
    bool gimbalLocked() const { return !(std::abs(sinX) < 0.99999f); }
    float Yaw() const {
        // gimbal lock: all the remaining turn goes into yaw
        return gimbalLocked() ? std::atan2(-m[0][2], m[0][0]) : std::atan2(m[2][0], m[2][2]);
    }
    glm::mat3 m;
    float sinX;
};
}  // namespace

Vec3 ToEuler(Quat q) {
    const EulerMatrix e(q);
    const float x = std::asin(e.sinX);
    const float y = e.Yaw();
    // When locked, yaw and roll turn about the same line, so roll is reported as 0: pitch 90, yaw
    // 30, roll 10 reads back as yaw 20.
    const float z = e.gimbalLocked() ? 0.0f : std::atan2(e.m[0][1], e.m[1][1]);
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)),
            WrapDegrees(glm::degrees(z))};
}

float Yaw(Quat q) {
    return WrapDegrees(glm::degrees(EulerMatrix(q).Yaw()));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return Identity();
    Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // forward parallel to up: any right will do, pick one that is stable
        x = glm::cross(std::abs(z.y) < 0.999f ? kUp : kRight, z);
    }
    x = glm::normalize(x);
    // The given up need not be perpendicular to forward, so the true up is rebuilt from the two
    // unit axes.
    Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Clamp(float value, float lo, float hi) {
    // With lo above hi the result is lo, and a NaN value comes out as hi.
    return std::max(lo, std::min(hi, value));
}
float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // b and -b are the same rotation; a negative dot means the long way round, so one is flipped.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float MoveTowards(float current, float target, float maxDelta) {
    float diff = target - current;
    // Returning the target itself within the last step prevents overshoot and rounding leftovers.
    if (std::abs(diff) <= maxDelta) return target;
    return current + (diff > 0 ? 1.0f : -1.0f) * maxDelta;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 diff = target - current;
    float distance = glm::length(diff);
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + diff / distance * maxDelta;
}

float Repeat(float t, float length) {
    // floor rounds down, so negatives wrap upwards: -30 over 360 gives 330. The clamp catches
    // rounding outside the range, and turns the NaN of a zero length into 0.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 within the doubled period and folds back to 2.
    return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 10 to 350 the difference 340 becomes -20; from 350 to 10, -340 wraps to 20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Magnitude(Vec3 v) {
    return glm::length(v);
}
float Distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}

float FlatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec3(a.x - b.x, 0, a.z - b.z));
}

Vec3 Normalized(Vec3 v) {
    float length = glm::length(v);
    // Vectors too short to have a reliable direction become zero, avoiding a division by zero.
    return length > 1e-5f ? v / length : Vec3(0.0f);
}

float Angle(Vec3 a, Vec3 b) {
    float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f) return 0.0f;
    float cosine = Clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

float Angle(Quat a, Quat b) {
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    // Differences under about 0.16 degrees count as none, which lets RotateTowards land exactly on
    // its target.
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The allowed share of the arc: 30 degrees out of 90 gives a third, and the cap at 1 stops at
    // the target.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // Uses the incoming velocity, so it must come before the line that overwrites it.
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step crossed the target from either side; it then stops there, with no speed
    // left to carry it past.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    // Each axis is its own spring, so one can reach its target and stop while the others still
    // move.
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace fps::math
