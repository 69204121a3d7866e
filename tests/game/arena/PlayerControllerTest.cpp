/*
 * Tests PlayerController on a small character assembled in code, without the main scene, and the
 * IK component on a bare worker. Build() wires up the face, hands and anchors, and the first frame
 * then runs the controller's start, so a test that wants a different setup changes fields between
 * the two. After that, time moves only through Frames(), in steps of kDt, which lets the mood
 * tests place hits and checks at chosen moments. Physics runs in the same frames, so pinned and
 * released hands can be told apart by where they end up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/arena/IK.h"
#include "game/arena/PlayerController.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

// Twenty steps per second. Events in the mood cases can land up to one step late, so their checks
// keep some distance from the exact moment of a change.
constexpr float kDt = 0.05f;

// A character reduced to what its controller touches: a face, two hands and their anchors.
class PlayerControllerTest : public GameTest {
  protected:
    // With fixedBody false the controller starts without pinning the hands to their anchors.
    void Build(bool fixedBody = true) {
        root = &scene().CreateObject("Character");
        root->transform().SetPosition({0, 2.2f, 0});
        face = &scene().CreateObject("Face", &root->transform()).AddComponent<engine::SkinnedMeshRenderer>();
        // The order sets the indexes that Happy() and Sad() read: 0 and 1.
        face->blendShapes = {"Happy", "Sad"};
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? 0.45f : -0.45f;
            engine::GameObject& hand =
                scene().CreateObject(side == 0 ? "LeftHand" : "RightHand", &root->transform());
            hand.transform().SetLocalPosition({x, 0, 0});
            hand.layer = 6;
            hand.AddComponent<engine::BoxCollider>().size = {0.1f, 0.15f, 0.1f};
            hands[side] = &hand.AddComponent<engine::Rigidbody>();
            // Placed at world height 2.2 + 1 = 3.2, well above the hand at 2.2, so a test can see
            // whether the start really moved it.
            engine::GameObject& anchor =
                scene().CreateObject(side == 0 ? "LeftHandAnchor" : "RightHandAnchor", &root->transform());
            anchor.transform().SetLocalPosition({x, 1, 0});  // FixedBody brings it down to the hand
            anchors[side] = &anchor.AddComponent<engine::ConfigurableJoint>();
        }
        // The references are assigned after the component is added, which works because its start
        // waits for the first frame.
        pc = &root->AddComponent<PlayerController>();
        pc->cJointLeft = anchors[0];
        pc->cJointRight = anchors[1];
        pc->rgLeftHand = hands[0];
        pc->rgRightHand = hands[1];
        pc->skinnedMesh = face;
        pc->IsFixedBody = fixedBody;
    }
    // Adding 0.5 rounds to the nearest step. Without it, a quotient such as 29.9999 for 1.5 s
    // would be cut to 29 frames instead of 30.
    void Run(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    float Happy() const { return face->GetBlendShapeWeight(0); }
    float Sad() const { return face->GetBlendShapeWeight(1); }
    // Holds the key down for exactly one frame. The release is sent afterwards and no frame is run
    // for it here.
    void Press(const char* key) {
        engine().input().KeyDown(key);
        Frames(1, kDt);
        engine().input().KeyUp(key);
    }

    // Plain pointers into the scene, which owns the objects. They are stale after TearDown() or
    // after the character is destroyed, until Build() sets them again.
    engine::GameObject* root = nullptr;
    engine::SkinnedMeshRenderer* face = nullptr;
    engine::Rigidbody* hands[2] = {nullptr, nullptr};
    engine::ConfigurableJoint* anchors[2] = {nullptr, nullptr};
    PlayerController* pc = nullptr;
};

TEST_F(PlayerControllerTest, StartsAsTheSingletonWithItsDefaults) {
    Build();
    Frames(1, kDt);
    EXPECT_EQ(PlayerController::instance.get(), pc);
    EXPECT_EQ(pc->faceType, FaceType::Normal);
    EXPECT_FLOAT_EQ(pc->unpin, 10);
    EXPECT_FLOAT_EQ(pc->force, 10);
    EXPECT_FLOAT_EQ(pc->CDThrow, 0);
    EXPECT_FLOAT_EQ(pc->happyValue, 100);
    EXPECT_FLOAT_EQ(pc->sadValue, 100);
    EXPECT_FLOAT_EQ(pc->duration, 1);
    EXPECT_FLOAT_EQ(pc->maxSadTime, 3);
    EXPECT_FLOAT_EQ(pc->sadToNormalDuration, 0);
    EXPECT_TRUE(pc->IsFixedBody);
    EXPECT_FLOAT_EQ(pc->clickInterival, 0.3f);
}

TEST_F(PlayerControllerTest, FirstStartCollectsTheActiveBodiesAndPinsTheHands) {
    Build();
    engine::GameObject& hidden = scene().CreateObject("Hidden", &root->transform());
    hidden.AddComponent<engine::Rigidbody>();
    // Deactivated before the first frame, since that is when the bodies are collected.
    hidden.SetActive(false);
    Frames(1, kDt);
    ASSERT_EQ(pc->Riglist.size(), 2u) << "the inactive one is left out";
    EXPECT_EQ(pc->Riglist[0].get(), hands[0]);
    EXPECT_EQ(pc->Riglist[1].get(), hands[1]);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(anchors[side]->connectedBody.get(), hands[side]);
        EXPECT_LT(glm::length(anchors[side]->transform().position() -
                              engine::Vector3(side == 0 ? 0.45f : -0.45f, 2.2f, 0)),
                  1e-4f);
    }
    // Two seconds under physics show that the joint carries the hand; the check just after start
    // would pass even if the hand were about to fall.
    Run(2);
    for (int side = 0; side < 2; ++side)
        EXPECT_LT(glm::length(hands[side]->transform().position() - anchors[side]->transform().position()),
                  0.01f)
            << "the hand hangs from its anchor";
}

TEST_F(PlayerControllerTest, HandsFallWhenNotPinnedOrLoosened) {
    // The flag is also passed to Build(). False starts with unpinned hands; true pins them first
    // and then releases them through LoosenBody(). Both must end in a fall.
    for (bool loosen : {false, true}) {
        SCOPED_TRACE(loosen ? "loosened after start" : "IsFixedBody off");
        // Gives each round a fresh engine and scene within a single test. The first round discards
        // the unused ones the fixture had already set up.
        TearDown();
        SetUp();
        Build(loosen);
        Frames(1, kDt);
        if (loosen) {
            pc->LoosenBody();
            EXPECT_FALSE(anchors[0]->connectedBody);
            EXPECT_FALSE(anchors[1]->connectedBody);
        }
        Run(1);
        // The hands start at 2.2, so each must have dropped by more than 0.7.
        EXPECT_LT(hands[0]->transform().position().y, 1.5f);
        EXPECT_LT(hands[1]->transform().position().y, 1.5f);
    }
}

TEST_F(PlayerControllerTest, AMissingAnchorStopsTheStartWithALogLine) {
    Build();
    // Cleared before the first frame so that the start itself runs into it. The failure is logged
    // and does not escape from Frames(). Two collected bodies and a free right hand show the order
    // inside the start: collect, pin left, pin right.
    pc->cJointLeft = nullptr;
    Frames(1, kDt);
    EXPECT_TRUE(engine::Log::Contains("OnStart on Character"));
    EXPECT_EQ(pc->Riglist.size(), 2u);
    EXPECT_FALSE(anchors[1]->connectedBody) << "the handler stopped at the left hand";
}

// One mood scenario: hits at given times, then the face at given times.
struct Check {
    // Seconds since the start. Checks must be listed in rising order, because the clock only moves
    // forward between them.
    float at;
    FaceType type;
    // Inclusive bounds on the blend shape weights, from 0 to 100. Equal bounds demand an exact
    // value, used where a fade has finished or has not begun.
    float sadMin, sadMax, happyMin, happyMax;
};
struct MoodCase {
    const char* name;
    float sadToNormalDuration;
    // Also in rising order: a single index walks through them, so an early hit listed after a
    // later one would be delivered late.
    std::vector<float> hits;
    std::vector<Check> checks;
};

TEST_F(PlayerControllerTest, MoodFollowsTheHitsOverTime) {
    const FaceType N = FaceType::Normal, H = FaceType::Happy, S = FaceType::Sad;
    // The times follow from a 1 s fade and a 3 s wait. In the second case the hit at 0 completes
    // the sad face at 1.0, the wait ends at 4.0, the 0.5 s fade-out ends at 4.5 and the smile is
    // full at 5.5. In the fourth, the hit at 2.5 completes at 3.5, so the smile starts at 6.5 and
    // not at 4.0.
    const MoodCase cases[] = {
        {"hits less than a second apart keep restarting the sad fade-in",
         0,
         {0, 0.6f, 1.2f, 1.8f},
         {{0.9f, N, 40, 70, 0, 0},
          {1.25f, N, 1, 15, 0, 0},  // restarted from nothing
          {2.7f, N, 90, 99.9f, 0, 0},
          {2.9f, S, 100, 100, 0, 0}}},
        {"three seconds after the sad face completes it fades out, then the smile fades in",
         0.5f,
         {0},
         {{0.9f, N, 90, 99.9f, 0, 0},
          {1.1f, S, 100, 100, 0, 0},
          {3.9f, S, 100, 100, 0, 0},
          {4.3f, N, 1, 99, 0, 0},
          {4.75f, H, 0, 0, 10, 70},
          {5.7f, H, 0, 0, 100, 100}}},
        {"with no fade-out time the sad shape drops at once",
         0,
         {0},
         {{3.95f, S, 100, 100, 0, 0}, {4.1f, H, 0, 0, 0, 30}, {5.3f, H, 0, 0, 100, 100}}},
        {"the wait counts from the latest completed sad face",
         0,
         {0, 2.5f},
         {{2.6f, S, 1, 30, 0, 0},
          {4.5f, S, 100, 100, 0, 0},
          {6.4f, S, 100, 100, 0, 0},
          {6.7f, H, 0, 0, 1, 40}}},
        {"a hit while smiling clears the smile and saddens again",
         0,
         {0, 5.6f},
         {{5.5f, H, 0, 0, 100, 100},
          {5.7f, H, 1, 30, 0, 0},  // the mood stays until the new sad face completes
          {6.7f, S, 100, 100, 0, 0}}},
    };
    for (const MoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build();
        pc->sadToNormalDuration = c.sadToNormalDuration;
        Frames(1, kDt);  // start; the clock begins now
        const double start = engine().time().time;
        size_t hit = 0;
        for (const Check& check : c.checks) {
            // Adding up steps of 0.05 can land a hair below the target. The 1e-4 margin keeps that
            // from costing an extra frame, here and for the hits.
            while (engine().time().time - start < check.at - 1e-4) {
                // A hit is delivered before the frame that follows its time, and at most one per
                // frame.
                if (hit < c.hits.size() && engine().time().time - start >= c.hits[hit] - 1e-4) {
                    pc->SadFace();
                    ++hit;
                }
                Frames(1, kDt);
            }
            SCOPED_TRACE(::testing::Message() << "at " << check.at << " s");
            EXPECT_EQ(pc->faceType, check.type);
            EXPECT_GE(Sad(), check.sadMin);
            EXPECT_LE(Sad(), check.sadMax);
            EXPECT_GE(Happy(), check.happyMin);
            EXPECT_LE(Happy(), check.happyMax);
        }
    }
}

TEST_F(PlayerControllerTest, NormalFaceClearsTheFaceButKeepsTheMood) {
    Build();
    Frames(1, kDt);
    pc->SadFace();
    Run(1.5f);
    ASSERT_EQ(pc->faceType, FaceType::Sad);
    pc->NormalFace();
    EXPECT_EQ(pc->faceType, FaceType::Sad);
    EXPECT_FLOAT_EQ(Sad(), 0);
    EXPECT_FLOAT_EQ(Happy(), 0);
    // A killed fade-in never completes.
    pc->SadFace();
    Run(0.5f);
    pc->NormalFace();
    // NormalFace() leaves the mood at Sad, so it is reset by hand; otherwise the final check could
    // not tell whether the killed fade-in had completed after all.
    pc->faceType = FaceType::Normal;
    // Long enough for the half-finished 1 s fade to have ended. The total is 3 s since the first
    // hit, still short of the 4 s mark at which that sad face would give way to the smile.
    Run(1);
    EXPECT_EQ(pc->faceType, FaceType::Normal);
    EXPECT_FLOAT_EQ(Sad(), 0);
}

TEST_F(PlayerControllerTest, WithoutAFaceTheSadReactionStopsItsCaller) {
    Build();
    Frames(1, kDt);
    pc->skinnedMesh = nullptr;
    // The error reaches whoever called SadFace(), so code placed after such a call does not run
    // when the face is missing.
    EXPECT_THROW(pc->SadFace(), engine::MissingReferenceError);
}

TEST_F(PlayerControllerTest, DeveloperKeysActOnlyInDeveloperMode) {
    struct Case {
        const char* key;
        const char* does;
    };
    const Case cases[] = {
        {"q", "clears the face"}, {"h", "cheers up"}, {"s", "saddens"}, {"w", "lets go of the hands"}};
    for (bool developer : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.key << " " << c.does << (developer ? " (developer)" : ""));
            TearDown();
            SetUp();
            Build();
            engine().SetDeveloperMode(developer);
            Frames(1, kDt);
            // Both shapes start above zero, so that clearing either one shows. In the
            // non-developer rounds these weights must stay as they are.
            face->SetBlendShapeWeight(0, 40);
            face->SetBlendShapeWeight(1, 60);
            Press(c.key);
            const std::string key = c.key;
            // Each branch below compares a condition that holds only if the key acted with this
            // flag, so the same checks cover both modes.
            const bool expectChange = developer;
            if (key == "q") {
                EXPECT_EQ(Happy() == 0 && Sad() == 0, expectChange);
            } else if (key == "h") {
                // No fade-out time: the sad shape is gone and the smile starts.
                EXPECT_EQ(pc->faceType == FaceType::Happy, expectChange);
                EXPECT_EQ(Sad() == 0, expectChange);
            } else if (key == "s") {
                // Cleared, then fading in from nothing.
                EXPECT_EQ(Happy() == 0 && Sad() < 20, expectChange);
            } else {
                EXPECT_EQ(!anchors[0]->connectedBody && !anchors[1]->connectedBody, expectChange);
            }
        }
    }
}

TEST_F(PlayerControllerTest, FaceTweensEndWithTheCharacter) {
    Build();
    Frames(1, kDt);
    pc->SadFace();
    // Stops 0.3 s into the 1 s fade, so a tween is still running when the character is destroyed;
    // the run afterwards outlasts its remaining 0.7 s.
    Run(0.3f);
    scene().Destroy(*root);
    Run(1.5f);  // a tween writing to a removed face would fail here
    EXPECT_FALSE(PlayerController::instance);
}

// IK: the hands of an animated character follow two objects.
TEST_F(PlayerControllerTest, IKPutsTheHandGoalsOnTheFollowObjects) {
    engine::GameObject& worker = scene().CreateObject("Worker");
    auto& animator = worker.AddComponent<engine::Animator>();
    auto& ik = worker.AddComponent<IK>();
    engine::GameObject& left = scene().CreateObject("LeftTarget");
    left.transform().SetPosition({1, 2, 3});
    // Only the left target is set, so the right hand covers the case of a missing follow object.
    ik.leftHandFollowObj = &left.transform();
    Frames(1, kDt);
    EXPECT_EQ(ik.GetHand(), true);

    // Both weights go to 1, even for the hand with nothing to follow; only that hand's goal
    // position is left untouched.
    ik.OnIK(0);
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 1);
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1);
    EXPECT_EQ(animator.GetIKPosition(engine::AvatarIKGoal::LeftHand), engine::Vector3(1, 2, 3));
    EXPECT_EQ(animator.GetIKPosition(engine::AvatarIKGoal::RightHand), engine::Vector3(0, 0, 0))
        << "no follow object: the goal stays";

    // Switching off must write zero weights. Merely skipping the update would leave both hands
    // held at the weights set above.
    ik.isIK = false;
    ik.OnIK(0);
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 0);
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 0);
}

// The component has to tolerate a missing Animator both when it starts and when it is called,
// without switching itself off.
TEST_F(PlayerControllerTest, IKWithoutAnAnimatorDoesNothing) {
    engine::GameObject& worker = scene().CreateObject("Worker");
    auto& ik = worker.AddComponent<IK>();
    Frames(1, kDt);
    EXPECT_NO_THROW(ik.OnIK(0));
    EXPECT_TRUE(ik.isIK);
}

}  // namespace
}  // namespace game::test
