/*
 * Tests a muscle on the smallest ragdoll that has one: an upper box, a lower box jointed to it,
 * and shared tuning on their root. Build makes the pair and runs one step, in which the muscle
 * finds its parent and rest pose; tests then disturb the part or the tuning, let time pass and
 * look at the angle that is left. Off is that angle, and most expectations are bounds on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ragdoll/RagdollFixture.h"

namespace engine::ragdoll_test {
namespace {

// Two boxes in zero gravity: the upper one kinematic (or free), the lower one hanging from it by a
// ball joint with wide limits and a muscle; the ragdoll tuning sits on their common root.
class MusclePair : public RagdollTest {
  protected:
    // The upper box ends at 1.75 and the lower one starts at 1.70, so the joint at 1.72 lies where
    // they meet. Only the lower part gets a muscle here.
    void Build(bool parentKinematic = true) {
        Physics::SetGravity({0, 0, 0});
        root = &scene().CreateObject("Pair");
        group = &root->AddComponent<RagdollMuscles>();
        GameObject& a = Part("Upper", &root->transform(), {0, 2, 0}, {0.3f, 0.5f, 0.3f}, 2);
        upper = a.GetComponent<Rigidbody>();
        upper->isKinematic = parentKinematic;
        GameObject& b =
            Part("Lower", &a.transform(), {0, 1.45f, 0}, {0.2f, 0.5f, 0.2f}, 1, upper, {0, 1.72f, 0}, 80);
        lower = b.GetComponent<Rigidbody>();
        muscle = b.GetComponent<Muscle>();
        // Has to run before a test turns the part, so that the straight pose is the one taken as
        // rest.
        Steps(1);
    }
    // Turns the lower part about its joint, as a knock would.
    void Turn(float degrees) {
        const Vector3 pivot{0, 1.72f, 0};
        const Quaternion q = glm::angleAxis(degrees * kDeg2Rad, vec3::forward);
        Transform& t = lower->transform();
        t.SetPosition(pivot + q * (t.position() - pivot));
        t.SetRotation(q * t.rotation());
    }
    // Degrees between the pose relative to the parent and the wanted one; 0 means back in place.
    float Off() const { return AngleBetween(muscle->RelativeRotation(), muscle->TargetRotation()); }

    GameObject* root = nullptr;
    RagdollMuscles* group = nullptr;
    Rigidbody* upper = nullptr;
    Rigidbody* lower = nullptr;
    Muscle* muscle = nullptr;
};

TEST_F(MusclePair, FindsItsParentPartAndRestPose) {
    Build();
    EXPECT_EQ(muscle->parentBody.get(), upper) << "from the joint";
    EXPECT_LT(Off(), 0.01f);
    EXPECT_FLOAT_EQ(muscle->Strength(), 1);

    // Without a joint the nearest body above counts as the parent part.
    GameObject& loose = scene().CreateObject("Loose", &lower->transform());
    // A body with no joint, placed under the lower part in the hierarchy, so the parent can only
    // be found by going up.
    loose.AddComponent<BoxCollider>();
    loose.AddComponent<Rigidbody>();
    Muscle& m = loose.AddComponent<Muscle>();
    Steps(1);
    EXPECT_EQ(m.parentBody.get(), lower);
}

TEST_F(MusclePair, ATurnedPartComesBackOnlyAsStrongAsItsWeights) {
    struct Case {
        const char* name;
        float pin, muscleWeight, groupWeight;
        bool comesBack;
    };
    const Case cases[] = {
        {"full strength", 1, 1, 1, true},
        {"half pinned", 0.5f, 1, 1, true},
        {"unpinned", 0, 1, 1, false},
        {"no muscle weight on the part", 1, 0, 1, false},
        {"the ragdoll's muscles off", 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test, so the fixture is torn down and set up by hand to give each a
        // fresh world. The last SetUp is matched by the TearDown the framework runs.
        TearDown();
        SetUp();
        Build();
        // Otherwise a pin of 0 would grow back during the three seconds, and the unpinned case
        // would return after all.
        group->pinRegainRate = 0;
        muscle->pinWeight = c.pin;
        muscle->muscleWeight = c.muscleWeight;
        group->muscleWeight = c.groupWeight;
        Turn(40);
        // Makes sure the part really was turned, or coming back would prove nothing.
        EXPECT_GT(Off(), 39);
        Seconds(3);
        if (c.comesBack) {
            EXPECT_LT(Off(), 1);
            EXPECT_LT(glm::length(lower->angularVelocity()), 0.05f);
        } else {
            EXPECT_GT(Off(), 10) << "nothing pulls it back";
        }
    }
}

TEST_F(MusclePair, AFreePairSettlesWithoutBeingSetSpinning) {
    // Both parts free: the muscle pushes the parent the other way, so it only changes their relative
    // pose and leaves the pair as a whole at rest.
    // Without drag nothing else could stop a spin it started.
    Build(false);
    for (Rigidbody* body : {upper, lower}) body->drag = body->angularDrag = 0;
    // 70 degrees is a large turn that still stays within the joint's limit of 80.
    Turn(70);
    Seconds(4);
    EXPECT_LT(Off(), 1);
    EXPECT_LT(glm::length(lower->angularVelocity()), 0.01f);
    EXPECT_LT(glm::length(upper->angularVelocity()), 0.01f);
}

TEST_F(MusclePair, FollowsATargetBone) {
    Build();
    GameObject& bone = scene().CreateObject("AnimatedLower");
    bone.transform().SetLocalEulerAngles({0, 0, 30});
    // The muscle follows the bone's local rotation, so the bone needs no matching parent; 30
    // degrees there means 30 degrees from the upper part.
    muscle->target = &bone.transform();
    Seconds(2);
    EXPECT_LT(AngleBetween(muscle->RelativeRotation(), bone.transform().localRotation()), 1);
    // The same angle measured on the bodies themselves, so the check does not rest on the muscle's
    // own reading alone.
    EXPECT_NEAR(AngleBetween(lower->transform().rotation(), upper->transform().rotation()), 30, 1);

    muscle->target = nullptr;  // back to the rest pose
    Seconds(2);
    EXPECT_LT(Off(), 1);
}

TEST_F(MusclePair, APartWithoutParentIsHeldAtItsWorldRotation) {
    Build();
    Muscle& own = upper->gameObject().AddComponent<Muscle>();
    // A kinematic body would not answer to the muscle or the spin, so the upper part is set free.
    upper->isKinematic = false;
    Steps(1);
    EXPECT_FALSE(own.parentBody);
    // The spin is given after the muscle has taken the unturned rotation as its own, so it must be
    // stopped and also undone.
    upper->SetAngularVelocity({0, 3, 0});
    Seconds(3);
    EXPECT_LT(AngleBetween(upper->transform().rotation(), kIdentity), 1);
}

TEST_F(MusclePair, PinsRegainAtTheRateAndStayWithinZeroToOne) {
    Build();
    group->pinRegainRate = 0.25f;
    // 1 - 0.6 leaves 0.4, one second at 0.25 brings 0.65, and two more would reach 1.15, so the
    // pin stops at 1.
    muscle->Unpin(0.6f);
    EXPECT_FLOAT_EQ(muscle->pinWeight, 0.4f);
    Seconds(1);
    EXPECT_NEAR(muscle->pinWeight, 0.65f, 0.02f);
    Seconds(2);
    EXPECT_FLOAT_EQ(muscle->pinWeight, 1);

    muscle->Unpin(5);
    EXPECT_FLOAT_EQ(muscle->pinWeight, 0);
    muscle->SetPinWeight(1);
    muscle->Unpin(-1);
    muscle->Unpin(NAN);
    EXPECT_FLOAT_EQ(muscle->pinWeight, 1) << "a negative or broken amount loosens nothing";
    // Setting NaN gives 0, while unpinning by NaN above changes nothing.
    muscle->SetPinWeight(NAN);
    EXPECT_FLOAT_EQ(muscle->pinWeight, 0);
    muscle->SetPinWeight(3);
    EXPECT_FLOAT_EQ(muscle->pinWeight, 1);

    // Setting it on the group reaches the muscle of the part.
    group->SetPinWeight(0.2f);
    EXPECT_FLOAT_EQ(muscle->pinWeight, 0.2f);
}

// Reads a body's speeds in the fixed step, after the muscles (it is created after them).
class SpeedProbe : public Behaviour {
  public:
    Rigidbody* body = nullptr;
    float speed = 0, turn = 0;
    void OnFixedStep() override {
        speed = glm::length(body->velocity());
        turn = glm::length(body->angularVelocity());
    }
};

TEST_F(MusclePair, SpeedsAreClampedBeforeEveryStep) {
    Build();
    group->maxPartSpeed = 5;
    group->maxPartAngularSpeed = 12;
    auto& probe = scene().CreateObject("Probe").AddComponent<SpeedProbe>();
    // The probe reads the speeds inside the step. After it, the joint and the solver have changed
    // them, and they would no longer show the clamp.
    probe.body = lower;
    lower->SetVelocity({300, 0, 0});
    lower->SetAngularVelocity({0, 400, 0});
    Steps(1);
    EXPECT_NEAR(probe.speed, 5, 1e-3f);
    EXPECT_NEAR(probe.turn, 12, 1e-3f);
    Seconds(2);
    EXPECT_LT(glm::length(lower->velocity()), 0.05f) << "and the part settles again";
}

TEST_F(MusclePair, BrokenTuningReadsAsTheDefaults) {
    Build();
    group->muscleSpring = NAN;
    group->muscleDamper = INFINITY;
    // Taken literally, a top speed of 0 would hold the part where it is, so its return below also
    // shows that the limit was replaced.
    group->maxPartSpeed = 0;
    group->maxPartAngularSpeed = -3;
    group->pinRegainRate = -INFINITY;
    // The lost 0.5 needs two seconds at 0.25 per second, which fits in the three seconds below.
    muscle->Unpin(0.5f);
    Turn(40);
    Seconds(3);
    EXPECT_TRUE(Finite(lower->transform().position()));
    EXPECT_LT(Off(), 1) << "the default spring pulled it back";
    EXPECT_FLOAT_EQ(muscle->pinWeight, 1) << "at the default regain rate";
}

}  // namespace
}  // namespace engine::ragdoll_test
