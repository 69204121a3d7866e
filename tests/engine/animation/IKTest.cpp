/*
 * Checks two-bone inverse kinematics twice over: first the solver called directly on a three-joint
 * arm, then the Animator's IK pass that drives it during a frame. In the second part a probe
 * behaviour sets goal and weight from OnIK, the Animator finds the arm by its configured paths,
 * and the hand's world position shows the result. No controller is set, so the arm's rest pose
 * stands in for an animated one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Measures the length of the difference, so eps bounds the whole distance and not each component.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(glm::length(actual - expected), 0, eps)
        << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Shoulder → Elbow → Hand, one unit each, hanging under a root.
struct Arm {
    // With no bend the arm lies along +x: shoulder at (0, 1, 0), elbow at (1, 1, 0), hand at (2,
    // 1, 0). The bend is given as Euler angles in degrees.
    explicit Arm(Scene& scene, const Vector3& elbowBend = {0, 0, 0}) {
        root = &scene.CreateObject("Character");
        shoulder = &scene.CreateObject("Shoulder", &root->transform()).transform();
        elbow = &scene.CreateObject("Elbow", shoulder).transform();
        hand = &scene.CreateObject("Hand", elbow).transform();
        shoulder->SetLocalPosition({0, 1, 0});
        elbow->SetLocalPosition({1, 0, 0});
        elbow->SetLocalEulerAngles(elbowBend);
        hand->SetLocalPosition({1, 0, 0});
    }
    GameObject* root;
    Transform* shoulder;
    Transform* elbow;
    Transform* hand;
};

TEST(TwoBoneIK, ReachableGoalsAreMetWithTheBonesKeptWhole) {
    struct Case {
        const char* name;
        Vector3 bend;
        Vector3 goal;
    };
    // The goals lie within 2 units of the shoulder, which two bones of length 1 can reach; the
    // first is about 1.41 away. In the last row the goal lies on the line of the straight arm, so
    // arm and goal together define no plane to bend in, and the elbow still has to fold to shorten
    // the reach to 1.5.
    const Case cases[] = {
        {"straight arm, goal up and in", {0, 0, 0}, {1, 2, 0}},
        {"straight arm, goal ahead", {0, 0, 0}, {0.5f, 1, 1.2f}},
        {"bent arm, goal behind", {0, 0, 40}, {-1, 1.5f, -0.5f}},
        {"bent arm, goal close", {0, 30, 0}, {0.3f, 1.2f, 0}},
        {"straight arm, goal along it", {0, 0, 0}, {1.5f, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Arm arm(engine.scene(), c.bend);
        // Kept from before the solve, to show that the hand is brought to the goal by rotations
        // above it and not by being moved itself.
        const Vector3 handLocal = arm.hand->localPosition();
        ASSERT_TRUE(SolveTwoBoneIK(*arm.shoulder, *arm.elbow, *arm.hand, c.goal));
        ExpectNear(arm.hand->position(), c.goal);
        EXPECT_NEAR(glm::length(arm.elbow->position() - arm.shoulder->position()), 1, 1e-4f);
        EXPECT_NEAR(glm::length(arm.hand->position() - arm.elbow->position()), 1, 1e-4f);
        EXPECT_EQ(arm.hand->localPosition(), handLocal) << "only the two upper bones turn";
    }
}

TEST(TwoBoneIK, GoalsOutOfReachGetTheArmStretchedOrFolded) {
    Engine engine;
    Arm arm(engine.scene(), {0, 0, 30});
    // The goal is 10 away and the arm reaches 2, so the hand ends 2 units from the shoulder in the
    // goal's direction.
    ASSERT_TRUE(SolveTwoBoneIK(*arm.shoulder, *arm.elbow, *arm.hand, {0, 1, 10}));
    ExpectNear(arm.hand->position(), {0, 1, 2}, 2e-3f);

    // Bones of 1 and 0.5 cannot bring the hand closer than 0.5 to the shoulder.
    arm.hand->SetLocalPosition({0.5f, 0, 0});
    // The goal is only 0.1 from the shoulder. The hand stops at 1 - 0.5 = 0.5, still on the goal's
    // side along +x, which the last check confirms.
    ASSERT_TRUE(SolveTwoBoneIK(*arm.shoulder, *arm.elbow, *arm.hand, {0.1f, 1, 0}));
    EXPECT_NEAR(glm::length(arm.hand->position() - Vector3(0, 1, 0)), 0.5f, 2e-3f);
    ExpectNear(glm::normalize(arm.hand->position() - Vector3(0, 1, 0)), {1, 0, 0}, 5e-3f);
}

TEST(TwoBoneIK, DegenerateChainsChangeNothing) {
    Engine engine;
    Arm arm(engine.scene());
    const Quaternion shoulder = arm.shoulder->localRotation();
    // The goal coincides with the shoulder, so there is no direction to aim in. A false result
    // must leave the rotations alone, which the exact comparison at the end checks for the
    // shoulder after both refusals.
    EXPECT_FALSE(SolveTwoBoneIK(*arm.shoulder, *arm.elbow, *arm.hand, {0, 1, 0})) << "goal on the shoulder";
    arm.hand->SetLocalPosition({0, 0, 0});
    EXPECT_FALSE(SolveTwoBoneIK(*arm.shoulder, *arm.elbow, *arm.hand, {1, 2, 0})) << "a bone of no length";
    EXPECT_EQ(arm.shoulder->localRotation(), shoulder);
}

// Places the right hand from the IK pass, as a character's hand-follow component does.
class IKProbe : public Behaviour {
  public:
    Vector3 goal{0, 0, 0};
    float weight = 1;
    bool fail = false;
    int passes = 0;
    // Sets weight and goal anew on each call. The pass is counted before the possible throw, and
    // the throw comes before anything is handed to the Animator.
    void OnIK(int layer) override {
        ++passes;
        if (fail) throw std::runtime_error("lost the hand");
        Animator* animator = GetComponent<Animator>();
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
        animator->SetIKPosition(AvatarIKGoal::RightHand, goal);
        EXPECT_EQ(layer, 0);
    }
};

class AnimatorIKTest : public ::testing::Test {
  protected:
    // The paths start below the character that holds the Animator. The log is cleared here because
    // this fixture does not derive from AnimationFolder.
    AnimatorIKTest() : arm(engine.scene()) {
        animator = &arm.root->AddComponent<Animator>();
        animator->ikPass = true;
        animator->rightUpperArm = "Shoulder";
        animator->rightLowerArm = "Shoulder/Elbow";
        animator->rightHand = "Shoulder/Elbow/Hand";
        probe = &arm.root->AddComponent<IKProbe>();
        probe->goal = {1, 2, 0.5f};
        Log::ClearLines();
    }

    // Must stay declared before arm: members are initialised in this order, and arm is built from
    // the engine's scene.
    Engine engine;
    Arm arm;
    Animator* animator;
    IKProbe* probe;
};

TEST_F(AnimatorIKTest, HandGoesToTheGoalBlendedByTheWeight) {
    const Vector3 animated{2, 1, 0};
    struct Row {
        float weight;
        Vector3 expected;
    };
    // At weight 0.5 the hand belongs halfway between (2, 1, 0) and the goal, at (1.5, 1.5, 0.25).
    // A weight of 2 counts as 1.
    const Row rows[] = {{1, {1, 2, 0.5f}},
                        {0.5f, glm::mix(animated, Vector3(1, 2, 0.5f), 0.5f)},
                        {0, animated},
                        {2, {1, 2, 0.5f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE("weight " + std::to_string(row.weight));
        probe->weight = row.weight;
        // A blend that started from the previous frame's solved arm would come closer to the goal
        // each time, so repeated frames must give the same position.
        for (int frame = 0; frame < 3; ++frame) {  // the same each frame: no creeping towards the goal
            engine.Frame(1 / 60.0f);
            ExpectNear(arm.hand->position(), row.expected);
        }
    }
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1)
        << "weights are clamped to 0..1";
}

TEST_F(AnimatorIKTest, WithoutTheIKPassNothingIsCalledOrMoved) {
    animator->ikPass = false;
    // Set from outside the pass, to show that a weight and a goal alone move nothing while ikPass
    // is off.
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    animator->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 0});
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(probe->passes, 0);
    ExpectNear(arm.hand->position(), {2, 1, 0});
}

TEST_F(AnimatorIKTest, FailingHandlerIsLoggedAndAMissingChainWarnsOnce) {
    probe->fail = true;
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(Log::Contains("IKProbe.OnIK on Character: lost the hand"));

    probe->fail = false;
    // No object has this path, so the chain is incomplete. Two frames follow because a single one
    // could not show that the warning is not repeated.
    animator->rightLowerArm = "Shoulder/Wrist";
    engine.Frame(1 / 60.0f);
    engine.Frame(1 / 60.0f);
    int warnings = 0;
    for (const auto& line : Log::Lines())
        warnings += line.text.find("no right arm chain") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Neither the failed handler nor the missing chain has moved the hand from its rest position.
    ExpectNear(arm.hand->position(), {2, 1, 0});
}

}  // namespace
}  // namespace engine
