/*
 * Checks what one hit does to a single part: it loosens the muscle's pin and pushes the body at a
 * point. The box floats without gravity or drag, so its motion after a hit comes from the hit and
 * the muscle alone. Tests that measure turning or speed switch the muscle off first, hit, and read
 * the velocity one step later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/ragdoll/RagdollFixture.h"

namespace engine::ragdoll_test {
namespace {

// One free box in zero gravity with a muscle (holding its world rotation) and a hit receiver.
class HitPart : public RagdollTest {
  protected:
    void SetUp() override {
        RagdollTest::SetUp();
        Physics::SetGravity({0, 0, 0});
        GameObject& o = Part("Chest", nullptr, {0, 1.5f, 0}, {0.4f, 0.3f, 0.2f}, 4);
        muscle = &o.AddComponent<Muscle>();
        receiver = o.GetComponent<HitReceiver>();
        body = o.GetComponent<Rigidbody>();
        body->drag = body->angularDrag = 0;
        // The receiver looks up its muscle by itself, and the check below relies on this step
        // having run.
        Steps(1);
        ASSERT_EQ(receiver->muscle.get(), muscle) << "found on its own object";
    }
    Muscle* muscle = nullptr;
    HitReceiver* receiver = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(HitPart, AHitLoosensThePinByTheScaledAmount) {
    struct Case {
        float unpin;
        float pinAfter;
    };
    // The amount is divided by 100 and taken off a full pin: 25 leaves 0.75. A negative amount
    // does not tighten, and 250 stops at 0 and not at -1.5.
    const Case cases[] = {{10, 0.9f}, {25, 0.75f}, {0, 1}, {-10, 1}, {250, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unpin);
        // Back to full before each case, or the losses would add up.
        muscle->SetPinWeight(1);
        receiver->Hit(c.unpin, {0, 0, 0}, body->transform().position());
        EXPECT_NEAR(muscle->pinWeight, c.pinAfter, 1e-5f);
    }
}

TEST_F(HitPart, AHitPushesThePartAtThePoint) {
    muscle->muscleWeight = 0;  // let it turn freely
    // The point is 0.2 to the side, so a force of 8 along z gives a torque of -1.6 about y, which
    // is why the turn below is negative.
    receiver->Hit(10, {0, 0, 8}, body->transform().position() + Vector3(0.2f, 0, -0.1f));
    Steps(1);
    EXPECT_NEAR(body->velocity().z, 8.0f / 4.0f, 1e-3f) << "an impulse: force / mass";
    EXPECT_LT(body->angularVelocity().y, -0.1f) << "struck off centre, it turns too";
}

TEST_F(HitPart, HugeForcesAreCapped) {
    muscle->muscleWeight = 0;
    receiver->maxImpulse = 50;
    // Uncapped, this would give 1e9 / 4 = 250 million per second; the cap of 50 makes it 12.5. It
    // acts at the centre, so nothing turns.
    receiver->Hit(10, {0, 0, 1e9f}, body->transform().position());
    Steps(1);
    EXPECT_NEAR(body->velocity().z, 50.0f / 4.0f, 1e-3f);
    Seconds(1);
    EXPECT_TRUE(Finite(body->transform().position()));
}

TEST_F(HitPart, AFarPointActsFromTheNearestPointOfThePart) {
    muscle->muscleWeight = 0;
    // (0.2, 0, 0) from the centre is the box's edge: 0.2 × 5 about -y over the box's inertia.
    const float inertiaY = 4 * (0.4f * 0.4f + 0.2f * 0.2f) / 12;
    // The inertia is 4 × 0.2 / 12, about 0.067, so the expected turn is about -15 radians per
    // second. Taken at the given point, the lever would be a million long.
    receiver->Hit(10, {0, 0, 5}, body->transform().position() + Vector3(1e6f, 0, 0));
    Steps(1);
    EXPECT_NEAR(body->angularVelocity().y, -1.0f / inertiaY, 0.05f);
}

TEST_F(HitPart, BrokenValuesAreIgnoredWithAWarning) {
    const Vector3 before = body->transform().position();
    // Each call has one broken argument: the amount, the force, then the point. The last two carry
    // a valid amount of 10, and the pin must still stay at 1, so the hit is dropped whole.
    receiver->Hit(NAN, {0, 0, 1}, before);
    receiver->Hit(10, {INFINITY, 0, 0}, before);
    receiver->Hit(10, {0, 0, 1}, {NAN, 0, 0});
    Steps(5);
    EXPECT_FLOAT_EQ(muscle->pinWeight, 1);
    EXPECT_LT(glm::length(body->transform().position() - before), 1e-5f);
    int warnings = 0;
    for (const Log::Line& line : Log::Lines())
        if (line.level == Log::Level::Warning &&
            line.text.find("HitReceiver.Hit on Chest") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 3);
}

TEST_F(HitPart, APartWithoutMuscleIsStillPushed) {
    scene().Destroy(*muscle);
    // Lets the removal take effect before the hit, so the receiver really has no muscle.
    Steps(1);
    receiver->Hit(10, {4, 0, 0}, body->transform().position());
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 1, 1e-3f);
}

}  // namespace
}  // namespace engine::ragdoll_test
