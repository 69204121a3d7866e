/*
 * Checks the on-screen and in-world hints that lead a player: tap prompts, a pointer towards a
 * target, a marker with a card, and a card held at an anchor. Each test arranges a scene, runs
 * frames and reads back positions, scales and active flags, so the frame counts are really
 * durations; calls without a step length use 1/60 s. The fixtures build on one another, the base
 * one adding a tap and a camera, and the derived ones a finger path, a pointer or a marker. Stored
 * flags and references must be in place before the first frame, when the components read them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/framework/DataManager.h"
#include "game/presentation/ArrowMark.h"
#include "game/presentation/FingerTips.h"
#include "game/presentation/Guide.h"
#include "game/presentation/MsgTips.h"
#include "game/presentation/TapToStart.h"
#include "game/presentation/WorldUIFollowObj.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/presentation/SceneField.h"
#include "tests/game/presentation/TestHelpers.h"

namespace game::test {
namespace {

using engine::Vector3;

class GuidanceTest : public GameTest {
  protected:
    // The frame between press and release lets the components see the press. None follows the
    // release, so anything checked straight after Tap() is the effect of the press.
    void Tap() {
        engine().input().PointerDown({500, 500});
        Frames(1);
        engine().input().PointerUp({500, 500});
    }
    engine::Camera& MainCamera(const Vector3& position, const Vector3& euler) {
        engine::GameObject& object = scene().CreateObject("Main Camera");
        object.tag = "MainCamera";
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        return object.AddComponent<engine::Camera>();
    }
};

TEST_F(GuidanceTest, TheStartHandSwingsUntilATapHidesTheWholeOverlay) {
    engine::GameObject& overlay = scene().CreateObject("StartOverlay");
    engine::GameObject& hand = scene().CreateObject("Hand", &overlay.transform());
    hand.AddComponent<TapToStart>();
    Frames(27);  // 0.45 s
    EXPECT_NEAR(hand.transform().localPosition().x, -122, 1e-3f);
    // From then on it swings between the two ends and no further.
    float lowest = 0, highest = 0;
    // Sampling every frame for 3 s catches both turning points. Both extremes start at 0, inside
    // the range, so only real positions can move them out to -122 and 138.
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        lowest = std::min(lowest, hand.transform().localPosition().x);
        highest = std::max(highest, hand.transform().localPosition().x);
    }
    EXPECT_NEAR(lowest, -122, 1e-3f);
    EXPECT_NEAR(highest, 138, 1e-3f);
    EXPECT_TRUE(overlay.activeSelf());
    Tap();
    // The component sits on the hand, but it is the parent that has to be switched off.
    EXPECT_FALSE(overlay.activeSelf());
}

class FingerTipsTest : public GuidanceTest {
  protected:
    // The finger first, then the other points of the path, in a zigzag along x.
    FingerTips& Finger(int points) {
        engine::GameObject& parent = scene().CreateObject("Hint");
        engine::GameObject& finger = scene().CreateObject("Finger", &parent.transform());
        auto& tips = finger.AddComponent<FingerTips>();
        // Starts at 1 because the finger is itself the first child and stands for point 0.
        // Finger(9) therefore adds eight objects.
        for (int i = 1; i < points; ++i)
            scene().CreateObject(Name("P", i), &parent.transform()).transform().SetLocalPosition(Point(i));
        return tips;
    }
    // Even points lie on y = 0 and odd ones at y = 5: Point(1) is {10, 5, 0} and Point(2) is {20,
    // 0, 0}. Point(0) is the origin, where the finger starts.
    static Vector3 Point(int i) { return {10.0f * i, i % 2 == 1 ? 5.0f : 0.0f, 0}; }
};

TEST_F(FingerTipsTest, NineChildrenTraceFourCurvedLegsIn3Point2SecondsAndStartAgain) {
    FingerTips& tips = Finger(9);
    engine::Transform& finger = tips.transform();
    Frames(1, 0.02f);  // started: the path is taken from the children, and it moves in this frame
    ASSERT_EQ(tips.vector3s.size(), 9u);
    // Each leg ends on an even point; the odd ones only bend the way (a quadratic curve peaks at half).
    Frames(39, 0.02f);
    // The starting frame already moved the finger, so 1 + 39 = 40 steps of 0.02 s make the first
    // leg of 0.8 s. Four such legs give the 3.2 s of the test's name.
    EXPECT_TRUE(Near(finger.localPosition(), Point(2), 2e-3f));
    for (int leg = 2; leg <= 3; ++leg) {
        Frames(40, 0.02f);
        EXPECT_TRUE(Near(finger.localPosition(), Point(2 * leg), 2e-3f)) << "leg " << leg;
    }
    Frames(39, 0.02f);  // 3.18 s: a step short of point 8
    // Along x a leg covers 20 units in 40 steps, so one step short of the end leaves x 0.5 away.
    // That is why the tolerance is 0.6 here.
    EXPECT_TRUE(Near(finger.localPosition(), Point(8), 0.6f));
    // The loop starts over from point 0.
    Frames(6, 0.02f);
    // 165 steps are 3.3 s, which is 0.1 s into the second round: x should be about 2.5. The bounds
    // tell this from a finger still near point 8 and from one resting at the start.
    EXPECT_LT(finger.localPosition().x, 5.0f);
    EXPECT_GT(finger.localPosition().x, 0.5f);
    EXPECT_TRUE(scene().Find("Hint")->activeSelf());
    Tap();
    EXPECT_FALSE(scene().Find("Hint")->activeSelf());
}

TEST_F(FingerTipsTest, APathOfFewerThanNinePointsIsRefusedAndTheFingerStays) {
    // Eight points in all, the finger included, which is also how the log message counts them.
    FingerTips& tips = Finger(8);
    Frames(30);
    EXPECT_TRUE(
        engine::Log::Contains("FingerTips.OnStart on Hint/Finger: the finger's path needs 9 points, its "
                              "parent has 8"));
    EXPECT_TRUE(Near(tips.transform().localPosition(), {0, 0, 0}));
}

class GuideTest : public GuidanceTest {
  protected:
    // The base SetUp has to run first, since it provides the scene the objects are created in. The
    // guide gets both of its references before any frame runs.
    void SetUp() override {
        GuidanceTest::SetUp();
        player = &scene().CreateObject("Player").transform();
        target = &scene().CreateObject("Target").transform();
        target->SetPosition({0, 0, 0});
        engine::GameObject& pointer = scene().CreateObject("Pointer");
        pointer.transform().SetPosition({0, 0.2f, 0});
        guide = &pointer.AddComponent<Guide>();
        SetSceneField(*guide, "player", RefTo("Player"));
        guide->target = *target;
    }
    engine::Transform* player = nullptr;
    engine::Transform* target = nullptr;
    Guide* guide = nullptr;
};

TEST_F(GuideTest, FarAwayItSitsOneUnitFromThePlayerTowardsTheTargetAtFullSize) {
    player->SetPosition({3, 1, 4});  // 5 units away
    Frames(30);
    engine::Transform& pointer = guide->transform();
    // The step of one unit is taken on the ground: {-3, -4} over 5 gives {-0.6, -0.8}. The
    // player's height of 1 plays no part, and the pointer keeps its own y of 0.2.
    EXPECT_TRUE(Near(pointer.position(), {3 - 0.6f, 0.2f, 4 - 0.8f}));
    EXPECT_TRUE(Near(pointer.localScale(), {1, 1, 1}));
    // The facing, by contrast, uses the full direction from player to target, so the height
    // difference tilts the pointer slightly down.
    EXPECT_TRUE(Near(pointer.forward(), glm::normalize(Vector3(-3, -1, -4))));
}

TEST_F(GuideTest, CloseByItShrinksAwayWithANewTweenEveryFrame) {
    player->SetPosition({2, 0, 0});
    Frames(1);
    // The count after the first frame serves as the baseline, so the check measures growth per
    // frame and does not depend on how many tweens exist in total.
    const size_t afterOne = engine().Get<engine::Tweens>().ActiveCount();
    Frames(1);
    EXPECT_EQ(engine().Get<engine::Tweens>().ActiveCount(), afterOne + 1);
    // Every new tween starts from where the pointer is, so it keeps closing in on zero.
    float last = 1;
    for (int i = 0; i < 29; ++i) {
        Frames(1);
        const float now = guide->transform().localScale().x;
        // The scale must drop in every single frame. A new tween that began again from full size
        // would break this at once.
        EXPECT_LT(now, last);
        last = now;
    }
    EXPECT_LT(last, 0.05f);
    // ShowGuid grows it again once the player is far enough.
    player->SetPosition({10, 0, 0});
    // The player has to be moved away before this call; at 2 units the guide would go on starting
    // shrink tweens each frame and work against the growth.
    guide->ShowGuid(*target);
    Frames(31);
    EXPECT_TRUE(Near(guide->transform().localScale(), {1, 1, 1}));
}

TEST_F(GuideTest, WithoutATargetThePointerIsLeftAlone) {
    guide->target = nullptr;
    // At 1 unit a guide with a target would be shrinking, so an unchanged scale shows that the
    // missing target stops the whole update.
    player->SetPosition({1, 0, 0});
    Frames(30);
    EXPECT_TRUE(Near(guide->transform().position(), {0, 0.2f, 0}));
    EXPECT_TRUE(Near(guide->transform().localScale(), {1, 1, 1}));
}

// Build() is called by each test and not by SetUp, because the flag stored under the marker's name
// has to be set before the marker starts.
class ArrowMarkTest : public GuidanceTest {
  protected:
    // The marker "Marker" with its card, and a kinematic player box tagged "Player" far from it.
    void Build() {
        MainCamera({0, 5, -10}, {20, 0, 0});
        card = &scene().CreateObject("Card");
        anchor = &scene().CreateObject("Anchor");
        marker = &scene().CreateObject("Marker");
        marker->transform().SetPosition({0, 0.5f, 0});
        auto& tips = marker->AddComponent<MsgTips>();
        tips.UI = card->transform();
        tips.uiPos = anchor->transform();
        marker->AddComponent<engine::BoxCollider>().isTrigger = true;
        marker->AddComponent<ArrowMark>();
        player = &scene().CreateObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({20, 0.5f, 0});
        player->AddComponent<engine::BoxCollider>();
        // A kinematic body is not pulled down by gravity, so the player stays exactly where a test
        // puts it.
        player->AddComponent<engine::Rigidbody>().isKinematic = true;
        // Wired last, because the reference goes by name and the player has only just been
        // created.
        SetSceneField(tips, "target", RefTo("Player"));
    }
    engine::GameObject* card = nullptr;
    engine::GameObject* anchor = nullptr;
    engine::GameObject* marker = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(ArrowMarkTest, ANeverStoredFlagHidesTheMarkerAndItsCard) {
    Build();
    Frames(1);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(card->activeSelf());
    // A key that was never stored reads as -1. It must still do so afterwards: hiding the marker
    // for lack of a flag does not write one.
    EXPECT_EQ(DataManager::GetKey("Marker"), -1);
}

TEST_F(ArrowMarkTest, AFlagOf1ShowsItUntilThePlayerReachesItAndNeverAgain) {
    DataManager::SetKey("Marker", 1);
    Build();
    Frames(1);
    ASSERT_TRUE(marker->activeSelf());
    EXPECT_TRUE(card->activeSelf());
    // It spins about its own up axis at 10 degrees a second.
    Frames(59);
    EXPECT_NEAR(marker->transform().eulerAngles().y, 10, 0.05f);
    player->transform().SetPosition({0, 0.5f, 0.4f});
    // Three frames are 0.05 s, enough for at least two physics steps of 0.02 s. A single frame of
    // 1/60 s can pass without any, and then the contact would go unnoticed.
    Frames(3);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(card->activeSelf());
    EXPECT_EQ(DataManager::GetKey("Marker"), 0);
    // The flag is 0 by now, so switching the marker on has to undo itself within the call; no
    // frame runs before the checks.
    marker->SetActive(true);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(card->activeSelf());
}

TEST_F(ArrowMarkTest, OnlyThePlayerTagCounts) {
    DataManager::SetKey("Marker", 1);
    Build();
    // Everything else matches the test above, including the spot the player moves to, so the tag
    // is the only reason for the marker to stay.
    player->tag = "Untagged";
    Frames(1);
    player->transform().SetPosition({0, 0.5f, 0.4f});
    Frames(3);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(DataManager::GetKey("Marker"), 1);
}

TEST_F(ArrowMarkTest, TheMarkerBobsUpTo1Point5AndBack) {
    DataManager::SetKey("Marker", 1);
    Build();
    Frames(60);  // one leg of a second
    EXPECT_NEAR(marker->transform().position().y, 1.5f, 2e-3f);
    Frames(60);
    EXPECT_NEAR(marker->transform().position().y, 0.5f, 2e-3f);
}

TEST(MsgTipsScaleTest, TheCardScalesWithTheInverseSquareOfTheDistance) {
    MsgTips tips;
    struct Case {
        float distance, scale;
    };
    // From 2 units on the scale is 0.2 / d²: 0.2 / 6.25 = 0.032 and 0.2 / 9 = 0.0222. Nearer than
    // that it is held at 0.05, the value the curve has at 2, so there is no jump. At 3.5 the curve
    // would still give 0.016, but the card is already cut off to 0.
    for (const Case c : {Case{0, 0.05f}, Case{1, 0.05f}, Case{2, 0.05f}, Case{2.5f, 0.032f}, Case{3, 0.0222f},
                         Case{3.5f, 0}})
        EXPECT_NEAR(tips.Calculate(c.distance), c.scale, 1e-4f) << "at " << c.distance;
}

TEST_F(ArrowMarkTest, TheCardSitsAtItsAnchorFacingTheCameraAndGrowsAsThePlayerComes) {
    DataManager::SetKey("Marker", 1);
    Build();
    anchor->transform().SetPosition({0, 2, 0});
    player->transform().SetPosition({0, 0.5f, -2.5f});  // outside the trigger, 2.5 away
    Frames(60);
    EXPECT_TRUE(Near(card->transform().position(), {0, 2, 0}));
    EXPECT_TRUE(Near(card->transform().forward(), engine::Camera::Main()->transform().forward()));
    // The marker bobs, so the distance drifts; the card closes in on the scale for the distance now.
    const auto& tips = *marker->GetComponent<MsgTips>();
    // Measured from the marker, not from the card or its anchor. With the marker at the top of its
    // bob, 1 above the player, the distance is about 2.69 and the scale about 0.028.
    const float distance = glm::length(player->transform().position() - marker->transform().position());
    EXPECT_GT(card->transform().localScale().x, 0.01f);
    // The tolerance covers the lag of a card that follows a changing distance.
    EXPECT_NEAR(card->transform().localScale().x, tips.Calculate(distance), 4e-3f);
    player->transform().SetPosition({0, 0.5f, -5});
    Frames(60);
    EXPECT_LT(card->transform().localScale().x, 1e-3f);
}

TEST_F(GuidanceTest, AWorldCardStaysAtItsAnchorFacingTheCameraEveryPhysicsStep) {
    engine::Camera& camera = MainCamera({0, 8, -8}, {45, 10, 0});
    engine::GameObject& anchor = scene().CreateObject("Anchor");
    anchor.transform().SetPosition({1, 2, 3});
    engine::GameObject& card = scene().CreateObject("Card");
    // The component sits on a third object, so it has to move the card through its references and
    // not its own transform.
    auto& follow = scene().CreateObject("Sign").AddComponent<WorldUIFollowObj>();
    follow.UI = card.transform();
    follow.UIPos = anchor.transform();
    // With frames of 0.02 s each one holds a single physics step, which is when the card is
    // placed.
    Frames(2, 0.02f);
    EXPECT_TRUE(Near(card.transform().position(), {1, 2, 3}));
    EXPECT_TRUE(Near(card.transform().forward(), camera.transform().forward()));
    // The anchor is turned to the camera's direction as well, not just the card.
    EXPECT_TRUE(Near(anchor.transform().forward(), camera.transform().forward()));
    anchor.transform().SetPosition({-4, 1, 0});
    // One step is enough after the anchor jumps: the card is set there directly, without easing.
    Frames(1, 0.02f);
    EXPECT_TRUE(Near(card.transform().position(), {-4, 1, 0}));
}

}  // namespace
}  // namespace game::test
