/*
 * Checks the math helpers for rotations, angles, stepping and damping, partly against values
 * worked out by hand and partly against properties that must hold for each input. The tests share
 * no state, only the two tolerances and the small comparison helpers, so they can run in any
 * order. Rotations are compared by the angle between them and vectors by distance, while results
 * that must repeat exactly are compared bit for bit. Most tests walk a table of cases and name the
 * failing input in the message.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace fps {
namespace {

using namespace math;

constexpr float kVecTolerance = 1e-4f;
// In degrees, whereas kVecTolerance is a distance.
constexpr float kDegTolerance = 1e-2f;

// Compares by distance rather than per component, and prints both vectors on failure. A NaN in
// either makes the comparison false, so it fails instead of slipping through.
testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = kVecTolerance) {
    if (glm::length(actual - expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// The same rotation, whatever the sign of the quaternion.
testing::AssertionResult SameRotation(Quat a, Quat b) {
    float degrees = Angle(a, b);
    if (degrees <= kDegTolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ by " << degrees << " degrees";
}

// The gap is measured round the circle, so a read back 359.999 is 0.001 from an expected 0 and not
// nearly a full turn.
float AngleGap(float a, float b) {
    return std::abs(DeltaAngle(a, b));
}

// Angles in degrees; readBack holds the same turn brought into 0 to 360, as -30 becomes 330.
struct EulerCase {
    Vec3 input;
    Vec3 readBack;
};

TEST(MathEuler, ReadsBackTheSameRotationWithAnglesInRange) {
    const EulerCase cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -10}, {330, 315, 350}},
        {{0, 370, -360}, {0, 10, 0}},
        {{45, 180, 90}, {45, 180, 90}},
        {{-80, 300, 200}, {280, 300, 200}},
        // past straight down the same rotation reads back with yaw and roll turned half round
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.x << "," << c.input.y << "," << c.input.z);
        Vec3 back = ToEuler(FromEuler(c.input));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            EXPECT_LT(AngleGap(back[i], c.readBack[i]), kDegTolerance)
                << "axis " << i << ": " << back[i];
        }
        // The angles are also checked together as one rotation, independently of the expected
        // values in the table.
        EXPECT_TRUE(SameRotation(FromEuler(back), FromEuler(c.input)));
    }
}

// At a pitch of 90 or -90 yaw and roll turn about the same line, so many pairs give one rotation.
// No particular angles are expected here, only the same rotation and the range.
TEST(MathEuler, StraightUpOrDownStillReadsBackTheSameRotation) {
    for (Vec3 input : {Vec3{90, 30, 0}, Vec3{-90, 30, 40}, Vec3{90, 0, 75}}) {
        Vec3 back = ToEuler(FromEuler(input));
        EXPECT_TRUE(SameRotation(FromEuler(back), FromEuler(input)))
            << input.x << "," << input.y << "," << input.z;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(back[i] >= 0.0f && back[i] < 360.0f) << back[i];
    }
}

struct TurnCase {
    const char* meaning;
    Vec3 euler;
    Vec3 vector;
    Vec3 turned;
};

// The last three cases fix the order. With {90, 0, 90}, roll takes right to up and pitch then
// takes up to forward, (0, 0, 1); pitching first would leave right where it is and end at (0, 1,
// 0).
TEST(MathEuler, AxesAndOrderOfTheTurns) {
    // The cosine of 30 degrees, about 0.866, beside the sine of 0.5 in the table.
    const float s = std::sqrt(3.0f) / 2.0f;
    const TurnCase cases[] = {
        {"positive pitch looks down", {30, 0, 0}, kForward, {0, -0.5f, s}},
        {"positive yaw turns right", {0, 90, 0}, kForward, {1, 0, 0}},
        {"positive roll turns right to up", {0, 0, 90}, kRight, {0, 1, 0}},
        {"pitch before yaw", {30, 90, 0}, kForward, {s, -0.5f, 0}},
        {"roll before yaw", {0, 90, 90}, kRight, {0, 1, 0}},
        {"roll before pitch", {90, 0, 90}, kRight, {0, 0, 1}},
    };
    for (const TurnCase& c : cases)
        EXPECT_TRUE(Near(FromEuler(c.euler) * c.vector, c.turned)) << c.meaning;
}

// Stricter than ==, since it tells -0 from +0. T must have no padding bytes, whose contents would
// be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The short ways (a unit axis, a turn of +0, the heading alone) give what the long way gives,
// bit for bit, since games replay from their seeds through these.
TEST(MathAngleAxis, ShortWaysGiveTheFullWorkingsBitForBit) {
    // -0 is listed beside 0 because its sine is -0, which changes sign bits in the quaternion.
    const float degrees[] = {0.0f, -0.0f, 30.0f, -135.5f, 720.0f};
    const Vec3 axes[] = {kUp, kRight, kForward, -kUp, {0, 2, 0}, {0.6f, 0.8f, 0}, {1, 1, 1}};
    for (float angle : degrees) {
        for (Vec3 axis : axes) {
            SCOPED_TRACE(testing::Message()
                         << angle << " about " << axis.x << "," << axis.y << "," << axis.z);
            const Quat full = glm::angleAxis(glm::radians(angle), Normalized(axis));
            EXPECT_TRUE(SameBits(AngleAxis(angle, axis), full));
        }
    }
    const Vec3 rotations[] = {{0, 0, 0},   {10, 20, 30},  {-30, -45, -10}, {0, 181, 0},
                              {90, 30, 0}, {-90, 30, 40}, {0, -0.0f, 0}};
    for (Vec3 euler : rotations) {
        const Quat q = FromEuler(euler);
        EXPECT_TRUE(SameBits(Yaw(q), ToEuler(q).y)) << euler.x << "," << euler.y << "," << euler.z;
    }
}

TEST(MathLookRotation, FacesForwardWithoutRoll) {
    const Vec3 forwards[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1},
                             {1, 1, 1}, {0, -3, 1}, {2, 0.5f, -7}};
    for (Vec3 forward : forwards) {
        Quat rotation = LookRotation(forward);
        SCOPED_TRACE(testing::Message() << forward.x << "," << forward.y << "," << forward.z);
        EXPECT_TRUE(Near(rotation * kForward, glm::normalize(forward)));
        // A level right vector alone would also pass with the view upside down, hence the check on
        // up below.
        EXPECT_NEAR(glm::dot(rotation * kRight, kUp), 0.0f, kVecTolerance) << "rolled";
        EXPECT_GT(glm::dot(rotation * kUp, kUp), 0.0f) << "upside down";
    }
    EXPECT_TRUE(SameRotation(LookRotation({1, 0, 0}), FromEuler({0, 90, 0})));
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, -1}), FromEuler({0, 180, 0})));
}

// Looking along up leaves the roll undetermined, so only the direction and the unit length are
// checked.
TEST(MathLookRotation, ZeroForwardIsIdentityAndForwardAlongUpStillFacesIt) {
    EXPECT_TRUE(SameRotation(LookRotation(Vec3{0.0f}), Identity()));
    for (Vec3 forward : {kUp, -kUp}) {
        Quat rotation = LookRotation(forward);
        EXPECT_TRUE(Near(rotation * kForward, forward));
        EXPECT_NEAR(glm::length(rotation), 1.0f, kVecTolerance);
    }
}

TEST(MathSlerp, TakesTheShorterArcAndClampsTheFraction) {
    Quat from = Identity();
    // A yaw of 270 is 90 the other way, so halfway is -45, that is 315, and not 135.
    Quat to = FromEuler({0, 270, 0});
    EXPECT_TRUE(SameRotation(Slerp(from, to, 0.5f), FromEuler({0, 315, 0})));
    EXPECT_TRUE(SameRotation(Slerp(from, to, 2.0f), to));
    EXPECT_TRUE(SameRotation(Slerp(from, to, -1.0f), from));
}

TEST(MathAngle, DegreesBetweenVectors) {
    const Vec3 kSkew{0.1f, 0.74f, 0.73f};
    struct Case {
        Vec3 a, b;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 0},
        {{1, 0, 0}, {-2, 0, 0}, 180},
        {{1, 0, 0}, {0, 5, 0}, 90},
        {{1, 0, 0}, {1, 1, 0}, 45},
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{1, 0, 0}, {0, 0, 0}, 0},
        // rounding puts the cosine of these just past 1 and -1
        {kSkew, kSkew * 2.0f * 0.3f, 0},
        {kSkew, -(kSkew * 2.0f * 0.3f), 180},
        {{1e-3f, 2e-3f, 3e-3f}, {-1e3f, -2e3f, -3e3f}, 180},
    };
    for (const Case& c : cases) {
        float degrees = Angle(c.a, c.b);
        EXPECT_FALSE(std::isnan(degrees));
        // Near 0 and 180 degrees the arc cosine is steep: a cosine off by 6e-8 already gives about
        // 0.02 degrees, so the tolerance is wider than kDegTolerance.
        EXPECT_NEAR(degrees, c.degrees, 0.05f) << c.a.x << "," << c.a.y << "," << c.a.z << " / "
                                               << c.b.x << "," << c.b.y << "," << c.b.z;
    }
}

TEST(MathMoveTowards, StepsAtMostMaxDeltaAndLandsOnTheTarget) {
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(MoveTowards(10.0f, 0.0f, 3.0f), 7.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_EQ(MoveTowards(5.0f, 5.0f, 1.0f), 5.0f);
    // The target is 5 away, so a step of 2 covers two fifths of it: (1.2, 1.6, 0).
    EXPECT_TRUE(Near(MoveTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 2.0f), Vec3{1.2f, 1.6f, 0}));
    EXPECT_TRUE(Near(MoveTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 9.0f), Vec3{3, 4, 0}));
}

TEST(MathSmoothDamp, FollowsTheCriticallyDampedSpring) {
    // omega 2, x 1: e = 1 / 2.715, so the value moves to 1 - 2e and the velocity becomes 2e
    float velocity = 0;
    // The velocity is passed by reference and updated; here the value becomes about 0.263 and the
    // velocity 0.737.
    float value = SmoothDamp(0.0f, 1.0f, velocity, 1.0f, 0.5f);
    EXPECT_NEAR(value, 1.0f - 2.0f / 2.715f, 1e-5f);
    EXPECT_NEAR(velocity, 2.0f / 2.715f, 1e-5f);

    // from rest it closes in on the target without ever passing it
    value = 0;
    velocity = 0;
    float previous = value;
    // One second in all, over three smoothing times of 0.3, with the velocity carried from frame
    // to frame.
    for (int frame = 0; frame < 60; ++frame) {
        value = SmoothDamp(value, 1.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_GE(value, previous);
        ASSERT_LE(value, 1.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 1.0f, 0.02f);
}

TEST(MathSmoothDamp, OvershootLandsOnTheTargetAndStops) {
    struct Case {
        float current, target, velocity;
    };
    // Each starting velocity covers 4 or 5 units in the 0.1 step with the target only 1 away, from
    // below and from above. Target and zero velocity are expected exactly.
    for (Case c : {Case{0, 1, 50}, Case{1, 0, -50}, Case{-3, -2, 40}}) {
        float velocity = c.velocity;
        EXPECT_EQ(SmoothDamp(c.current, c.target, velocity, 0.1f, 0.1f), c.target);
        EXPECT_EQ(velocity, 0.0f);
    }
}

}  // namespace
}  // namespace fps
