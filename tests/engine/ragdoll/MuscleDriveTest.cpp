#include <gtest/gtest.h>

#include <cmath>

#include "engine/ragdoll/MuscleDrive.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(glm::length(actual - expected), 0, eps)
        << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

Quaternion About(const Vector3& axis, float degrees) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

TEST(MuscleDrive, RotationErrorIsTheShortTurnFromCurrentToDesired) {
    struct Case {
        const char* name;
        Quaternion current;
        Quaternion desired;
        Vector3 expected;  // axis × radians
    };
    const Case cases[] = {
        {"none", kIdentity, kIdentity, {0, 0, 0}},
        {"90 about x", kIdentity, About({1, 0, 0}, 90), {kPi / 2, 0, 0}},
        {"back to rest", About({0, 0, 1}, 30), kIdentity, {0, 0, -kPi / 6}},
        {"270 is -90 the short way", kIdentity, About({0, 1, 0}, 270), {0, -kPi / 2, 0}},
        {"the negated quaternion is the same rotation",
         kIdentity,
         -About({1, 0, 0}, 40),
         {40 * kDeg2Rad, 0, 0}},
        {"tiny turn", kIdentity, About({0, 1, 0}, 1e-4f), {0, 1e-4f * kDeg2Rad, 0}},
        {"from a turned start, in world axes", About({0, 1, 0}, 90),
         About({0, 1, 0}, 90) * About({1, 0, 0}, 20), About({0, 1, 0}, 90) * Vector3(20 * kDeg2Rad, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 e = RotationError(c.current, c.desired);
        ExpectNear(e, c.expected, 1e-4f);
        // Turning `current` by the error reaches `desired`.
        const float angle = glm::length(e);
        const Quaternion turn = angle > 0 ? glm::angleAxis(angle, e / angle) : kIdentity;
        EXPECT_NEAR(std::abs(glm::dot(turn * c.current, c.desired)), 1, 1e-5f);
    }
}

// The scalar spring stepped again and again: x' = x + dt·v' with v' from the drive.
float Settle(float spring, float damper, float dt, int steps, float* maxOvershoot, bool* diverged) {
    float x = 1, v = 0;  // one radian off, at rest
    *maxOvershoot = 0;
    *diverged = false;
    for (int i = 0; i < steps; ++i) {
        v = DrivenRelativeVelocity({-x, 0, 0}, {v, 0, 0}, spring, damper, dt).x;
        x += v * dt;
        *maxOvershoot = std::max(*maxOvershoot, -x);
        if (!std::isfinite(x) || std::abs(x) > 10) *diverged = true;
    }
    return x;
}

TEST(MuscleDrive, TheImplicitSpringSettlesAtAnyStiffness) {
    struct Case {
        float spring, damper, dt;
        float overshootAtMost;
    };
    const Case cases[] = {
        {100, 20, 0.02f, 0.0f},  // critically damped: no overshoot
        {400, 30, 0.02f, 0.2f},  // the ragdoll's default, a little under critical
        {1e6f, 0, 0.02f, 1.0f},  // far stiffer than the step could follow explicitly
        {1e6f, 1e4f, 0.1f, 0.0f}, {10, 1e5f, 0.02f, 0.0f},  // all damper: creeps, never overshoots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "spring " << c.spring << " damper " << c.damper << " dt " << c.dt);
        float overshoot = 0;
        bool diverged = false;
        const float end = Settle(c.spring, c.damper, c.dt, 2000, &overshoot, &diverged);
        EXPECT_FALSE(diverged);
        EXPECT_LE(overshoot, c.overshootAtMost + 1e-4f);
        if (c.damper < 1e5f) {
            EXPECT_NEAR(end, 0, 1e-3f);
        } else {
            EXPECT_LT(end, 1) << "still moving towards the rest";
        }
    }
}

TEST(MuscleDrive, WithoutSpringOrDamperTheVelocityStays) {
    ExpectNear(DrivenRelativeVelocity({1, 2, 3}, {0.5f, -1, 2}, 0, 0, 0.02f), {0.5f, -1, 2});
}

TEST(MuscleDrive, BoxInertiaIsTheSolidBoxTensorTurnedIntoWorldAxes) {
    const glm::mat3 upright = BoxInertia(12, {1, 2, 3}, kIdentity);
    EXPECT_FLOAT_EQ(upright[0][0], 13);  // m (b² + c²) / 12
    EXPECT_FLOAT_EQ(upright[1][1], 10);
    EXPECT_FLOAT_EQ(upright[2][2], 5);
    EXPECT_FLOAT_EQ(upright[0][1], 0);

    // Laid along x by a quarter turn about z: the long side's axis now is x.
    const glm::mat3 turned = BoxInertia(12, {1, 2, 3}, About({0, 0, 1}, 90));
    EXPECT_NEAR(turned[0][0], 10, 1e-4f);
    EXPECT_NEAR(turned[1][1], 13, 1e-4f);
    EXPECT_NEAR(turned[2][2], 5, 1e-4f);
}

TEST(MuscleDrive, TheRelativeImpulseSharesTheChangeByInertia) {
    const glm::mat3 child = glm::inverse(glm::mat3(2.0f));
    // An immovable parent: the child alone takes the whole change.
    ExpectNear(RelativeAngularImpulse(child, glm::mat3(0.0f), {1, 0, 0}), {2, 0, 0});
    // Two equal bodies: each turns half the change, so it takes half the impulse.
    const Vector3 j = RelativeAngularImpulse(child, child, {0, 1, 0});
    ExpectNear(j, {0, 1, 0});
    ExpectNear(child * j - child * -j, {0, 1, 0});
    // Nothing can turn: no impulse rather than a division by zero.
    ExpectNear(RelativeAngularImpulse(glm::mat3(0.0f), glm::mat3(0.0f), {1, 1, 1}), {0, 0, 0});
}

}  // namespace
}  // namespace engine
