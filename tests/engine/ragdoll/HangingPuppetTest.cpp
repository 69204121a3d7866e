/*
 * Runs a whole puppet hung by its hands and checks that it rests quietly, sways and recovers from
 * a tap, and survives long random knocks. SetUp builds it and lets it settle, so every test starts
 * from the hanging pose and not the built one. Knocks go in through the HitReceiver of a part, and
 * time moves only through Steps and Seconds. The helpers reduce the body to its worst value, so
 * one bound covers all parts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/engine/ragdoll/RagdollFixture.h"

namespace engine::ragdoll_test {
namespace {

class HangingPuppet : public RagdollTest {
  protected:
    void SetUp() override {
        RagdollTest::SetUp();
        puppet = BuildPuppet();
        Seconds(3);  // from the built pose into its hanging one
    }

    float MaxSpeed() const {
        float fastest = 0;
        for (Rigidbody* part : puppet.parts) fastest = std::max(fastest, glm::length(part->velocity()));
        return fastest;
    }
    // The largest angle, in degrees, between the pose a muscle has and the pose it wants.
    float MaxPoseError() const {
        float worst = 0;
        for (Muscle* m : puppet.muscles->muscles())
            worst = std::max(worst, AngleBetween(m->RelativeRotation(), m->TargetRotation()));
        return worst;
    }
    // How far the worse hand is from its own anchor; the pairs share the index, so a hand is never
    // measured against the other side.
    float HandDrift() const {
        float worst = 0;
        for (int side = 0; side < 2; ++side)
            worst = std::max(worst, glm::length(puppet.hands[side]->transform().position() -
                                                puppet.anchors[side]->transform().position()));
        return worst;
    }
    // Every part finite and inside the arena around the anchors, feet off the floor.
    ::testing::AssertionResult InArena() const {
        for (Rigidbody* part : puppet.parts) {
            const Vector3 p = part->transform().position();
            // This must come before the range check: comparisons with NaN are false, so a broken
            // position would pass as inside.
            if (!Finite(p) || !Finite(part->velocity()) || !Finite(part->angularVelocity()))
                return ::testing::AssertionFailure() << part->gameObject().name << " is not finite";
            if (std::abs(p.x) > 2.5f || std::abs(p.z) > 2.5f || p.y < 0 || p.y > 3)
                return ::testing::AssertionFailure()
                       << part->gameObject().name << " left the arena: " << p.x << ", " << p.y << ", " << p.z;
        }
        return ::testing::AssertionSuccess();
    }

    Puppet puppet;
};

TEST_F(HangingPuppet, HangsStillInItsPoseFromBothHands) {
    EXPECT_TRUE(InArena());
    EXPECT_LT(HandDrift(), 0.02f);
    EXPECT_LT(MaxSpeed(), 0.02f);
    EXPECT_LT(MaxPoseError(), 5);
    // The same bounds after ten more seconds tell real rest from a slow drift.
    Seconds(10);
    EXPECT_LT(MaxSpeed(), 0.02f) << "nothing creeps";
    EXPECT_LT(MaxPoseError(), 5);
}

TEST_F(HangingPuppet, AKnockSwaysItAndItSettlesBack) {
    Rigidbody& chest = *puppet.chest->GetComponent<Rigidbody>();
    Muscle& muscle = *puppet.chest->GetComponent<Muscle>();
    // A copy taken after settling, so it stays put while the chest moves.
    const Vector3 rest = chest.transform().position();
    // The game's tap: unpin 10, force 10 along the ray, at the front of the chest.
    puppet.chest->GetComponent<HitReceiver>()->Hit(10, {0, 0, 10}, rest + Vector3(0, 0, -0.11f));
    // Unpinning is in hundredths: 1 - 10 / 100 = 0.9. The missing 0.1 comes back in 0.4 s at 0.25
    // per second.
    EXPECT_NEAR(muscle.pinWeight, 0.9f, 1e-5f);
    float furthest = 0;
    // Single steps, because the peak of the swing could be missed between longer ones.
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        furthest = std::max(furthest, glm::length(chest.transform().position() - rest));
    }
    EXPECT_GT(furthest, 0.05f) << "the chest swings back visibly";
    EXPECT_FLOAT_EQ(muscle.pinWeight, 1) << "regained within a second at 0.25 per second";
    Seconds(10);
    EXPECT_LT(glm::length(chest.transform().position() - rest), 0.02f);
    EXPECT_LT(MaxSpeed(), 0.02f);
    EXPECT_LT(MaxPoseError(), 5);
    EXPECT_LT(HandDrift(), 0.02f);
}

TEST_F(HangingPuppet, TenMinutesOfKnocksNeverThrowItOutOfTheArena) {
    // A fixed seed, so a failure can be run again with the same knocks.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(-1, 1);
    // 10 stands twice so that two draws in five are ordinary taps; the rest go up to a thousand
    // times that.
    const float magnitudes[] = {10, 10, 50, 300, 1e4f};
    float worstDrift = 0;
    for (int second = 0; second < 600; ++second) {
        // A knock every other second makes 300 in all, often before the last one has died down.
        if (second % 2 == 0) {
            Rigidbody& part = *puppet.parts[random() % puppet.parts.size()];
            // The small offset keeps three zero draws from being normalized, which would give NaN
            // and a hit that does nothing.
            const Vector3 direction =
                glm::normalize(Vector3(unit(random), unit(random), unit(random)) + 1e-3f);
            const Vector3 point =
                part.transform().position() + Vector3(unit(random), unit(random), unit(random)) * 0.3f;
            part.GetComponent<HitReceiver>()->Hit(10, direction * magnitudes[random() % 5], point);
        }
        Seconds(1);
        // Stops at the first bad second, as everything after it would only repeat the failure.
        ASSERT_TRUE(InArena()) << "after " << second + 1 << " s";
        worstDrift = std::max(worstDrift, HandDrift());
    }
    EXPECT_LT(worstDrift, 0.1f) << "the hands stay pinned";
    Seconds(15);
    EXPECT_LT(MaxSpeed(), 0.02f) << "and it comes to rest when the knocks stop";
    EXPECT_LT(MaxPoseError(), 5);
}

}  // namespace
}  // namespace engine::ragdoll_test
