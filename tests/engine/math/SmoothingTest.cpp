/*
 * Checks the smoothing functions on plain numbers: bounded steps, the same steps on angles in
 * degrees, and damped motion towards a target. Step functions are tested from tables of single
 * calls. SmoothDamp is run frame by frame, since its velocity argument is both read and written
 * and has to be handed on from one call to the next.
 */
#include "engine/math/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Shared by the tables below; the DeltaAngle rows leave maxDelta at 0 because that function takes
// none.
struct StepCase {
    const char* name;
    float current, target, maxDelta, expected;
};

// maxDelta is a distance, so going down from 10 to 0 by 3 gives 7; a target nearer than maxDelta
// is returned as it is.
TEST(SmoothingTest, MoveTowardsStepsAtMostMaxDeltaAndNeverOvershoots) {
    const StepCase cases[] = {
        {"short of the target", 0, 10, 3, 3},   {"downwards", 10, 0, 3, 7},
        {"lands exactly", 0, 2.5f, 2.5f, 2.5f}, {"within reach", 0, 1, 3, 1},
        {"already there", 4, 4, 1, 4},          {"no step", 1, 5, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected) << c.name;
}

TEST(SmoothingTest, AnglesGoTheShorterWayRound) {
    const StepCase deltas[] = {
        {"plain", 10, 30, 0, 20},
        {"across zero", 350, 10, 0, 20},
        {"back across zero", 10, 350, 0, -20},
        {"half a turn", 0, 180, 0, 180},
        {"whole turns", 0, 725, 0, 5},
        {"negative angles", -90, 90, 0, 180},
    };
    // 725 is two whole turns plus 5, so 5 is left; exactly half a turn comes out as +180.
    for (const auto& c : deltas) EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.name;

    const StepCase steps[] = {
        {"across zero, bounded", 350, 20, 10, 360},
        {"back across zero, bounded", 10, 340, 5, 5},
        {"within reach gives the target itself", 355, 2, 10, 2},
        {"the short side of a near half turn", 0, 181, 30, -30},
    };
    // A bounded step is not wrapped: 350 plus 10 gives 360, not 0. Once the target is within reach
    // its own value comes back, so 355 towards 2 gives 2 and not 362. Towards 181 the short way is
    // -179, hence -30.
    for (const auto& c : steps)
        EXPECT_NEAR(MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f) << c.name;
}

// Runs SmoothDamp at a fixed frame length and returns the value after `seconds`.
float Settle(float from, float to, float smoothTime, float seconds, float dt, float& velocity) {
    float value = from;
    // Rounds, because a quotient just under a whole number would lose a frame by truncation. 0.3 s
    // makes 9 frames at 1/30 and 43 at 1/144.
    for (int frame = 0; frame < int(std::lround(seconds / dt)); ++frame)
        value = SmoothDamp(value, to, velocity, smoothTime, dt);
    return value;
}

TEST(SmoothingTest, SmoothDampSettlesWithoutOvershootAtAnyFrameRate) {
    for (const float dt : {1 / 30.0f, 1 / 60.0f, 1 / 144.0f}) {
        // Velocity restarts at 0 for each frame length, or the last run's speed would leak into
        // the next.
        float velocity = 0, value = 0, previous = 0;
        for (int frame = 0; frame < int(2 / dt); ++frame) {
            value = SmoothDamp(value, 10, velocity, 0.3f, dt);
            EXPECT_GE(value, previous) << "rises monotonically, dt " << dt;
            EXPECT_LE(value, 10.0f) << "never past the target, dt " << dt;
            previous = value;
        }
        EXPECT_NEAR(value, 10, 0.01f) << "settled after about six smooth times, dt " << dt;
    }
    // The same curve whatever the frame rate: after one smooth time a critically damped spring has
    // covered 1 - 3/e^2 of the way.
    float v30 = 0, v144 = 0;
    const float at30 = Settle(0, 10, 0.3f, 0.3f, 1 / 30.0f, v30);
    const float at144 = Settle(0, 10, 0.3f, 0.3f, 1 / 144.0f, v144);
    // 3/e^2 is about 0.406, so the value should be near 5.94. It comes from (1 + wt)e^(-wt) with w
    // = 2 / smoothTime, at wt = 2.
    EXPECT_NEAR(at30, 10 * (1 - 3 / std::exp(2.0f)), 0.05f);
    EXPECT_NEAR(at30, at144, 0.05f);
}

TEST(SmoothingTest, SmoothDampEdgeCases) {
    float velocity = 2;
    EXPECT_FLOAT_EQ(SmoothDamp(1, 5, velocity, 0.3f, 0), 1) << "no time passed, nothing moves";
    EXPECT_FLOAT_EQ(velocity, 2) << "and the velocity is kept";
    EXPECT_FLOAT_EQ(SmoothDamp(1, 5, velocity, 0.3f, -0.1f), 1);

    velocity = 0;
    // The last argument is maxSpeed: 1 x 0.1 s allows 0.1 of the 100 to go.
    const float capped = SmoothDamp(0, 100, velocity, 0.5f, 0.1f, 1);
    EXPECT_LE(capped, 0.1f + 1e-5f) << "at most maxSpeed x dt";
    EXPECT_GT(capped, 0);

    velocity = 0;
    const float instant = SmoothDamp(0, 3, velocity, 0, 1 / 60.0f);
    EXPECT_NEAR(instant, 3, 1e-3f) << "a zero smooth time all but snaps";
    EXPECT_LE(instant, 3.0f) << "without overshoot";
    // Dividing by the zero smooth time would leave an infinity or NaN here and spoil later calls.
    EXPECT_TRUE(std::isfinite(velocity));
}

TEST(SmoothingTest, SmoothDampAngleTurnsTheShortWay) {
    float velocity = 0, angle = 350;
    for (int frame = 0; frame < 180; ++frame) {
        // The short way from 350 to 10 is +20, so the motion heads for 370. 180 frames are 3 s,
        // ten smooth times.
        angle = SmoothDampAngle(angle, 10, velocity, 0.3f, 1 / 60.0f);
        EXPECT_GE(angle, 350) << "goes up through 360, not down through 180";
    }
    EXPECT_NEAR(angle, 370, 0.01f) << "ends on the target's side, not wrapped";
    // Two values less than half a turn apart smooth exactly like SmoothDamp.
    float a = 0, b = 0;
    // Each function gets its own velocity, both starting at 0, so the two can be compared
    // afterwards.
    EXPECT_FLOAT_EQ(SmoothDampAngle(10, 12, a, 0.5f, 1 / 60.0f), SmoothDamp(10, 12, b, 0.5f, 1 / 60.0f));
    EXPECT_FLOAT_EQ(a, b);
}

}  // namespace
}  // namespace engine
