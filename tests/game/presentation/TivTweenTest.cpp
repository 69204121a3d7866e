/*
 * Checks the tweens that move, scale, turn, fade and colour an object over time. A start call on
 * TivTweenExtension puts a driver to work on the object, and what it returns takes the completion
 * action; the tests then step frames of chosen length and compare values on the way and at the
 * end. Frame lengths such as 0.25 s make the expected values exact fractions of the path. Several
 * tests start a second tween or change the value from outside, to pin down which start value,
 * target and action then count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/TivTweenExtension.h"
#include "game/presentation/TivTweenPositionDriver.h"
#include "game/presentation/TivTweenScaleDriver.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

using engine::Vector3;
using tiv::TivTweenExtension;

class TivTweenTest : public GameTest {
  protected:
    // A running object; the first frame has activated the scene.
    engine::GameObject& Thing(const char* name = "Thing", engine::Transform* parent = nullptr) {
        auto& object = scene().CreateObject(name, parent);
        // This advances the whole scene, so a tween already running moves on too; create the
        // objects a test needs before starting its tweens.
        Frames(1);
        return object;
    }
    engine::Image& ImageOn(engine::GameObject& object, engine::Color color) {
        object.AddComponent<engine::RectTransform>();
        auto& image = object.AddComponent<engine::Image>();
        image.color = color;
        return image;
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(TivTweenTest, ScaleMovesAtAConstantRateAndEndsOnTheTargetBeforeItsAction) {
    engine::Transform& t = Thing().transform();
    std::vector<float> seenAtCompletion;
    TivTweenExtension::TivTweenDoScale(t, {2, 2, 2}, 1.0f).OnComplete([&] {
        // Recording the scale inside the action proves two things at once: how often it ran, and
        // that the target was already set when it did.
        seenAtCompletion.push_back(t.localScale().x);
    });
    // From 1 to 2 in one second, each quarter second adds 0.25.
    for (float expected : {1.25f, 1.5f, 1.75f}) {
        Frames(1, 0.25f);
        EXPECT_FLOAT_EQ(t.localScale().x, expected);
        EXPECT_TRUE(seenAtCompletion.empty());
    }
    Frames(1, 0.25f);
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(seenAtCompletion, std::vector<float>{2.0f});
    Frames(5, 0.25f);  // idle now: the action stays stored but is not called again
    EXPECT_EQ(seenAtCompletion.size(), 1u);
}

TEST_F(TivTweenTest, EndsWithinOneFrameOfItsDurationAtAnyFrameRate) {
    struct Case {
        float dt;
        float duration;
    };
    // The last two kinds of case have frames that are long for the tween: 0.7 s steps end a 1 s
    // move at 1.4 s, and a single 5 s step covers all of 0.3 s.
    for (Case c : {Case{1.0f / 30, 1.0f}, Case{1.0f / 60, 1.0f}, Case{1.0f / 144, 1.0f}, Case{0.7f, 1.0f},
                   Case{1.0f / 60, 0.3f}, Case{5.0f, 0.3f}}) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " duration " << c.duration);
        // A new object for each case, so no driver is carried over from the one before.
        engine::Transform& t = Thing().transform();
        t.SetPosition({0, 0, 0});
        int frames = 0, completions = 0;
        float completedAfter = -1;
        TivTweenExtension::TivTweenDoMove(t, {10, -4, 2}, c.duration).OnComplete([&] {
            ++completions;
            completedAfter = static_cast<float>(frames) * c.dt;
        });
        // The limit ends the loop if the action never comes; the longest case needs only about 144
        // frames.
        while (completions == 0 && frames < 2000) {
            // Counted before the frame runs, because the action fires inside it and reads this
            // count.
            ++frames;
            Frames(1, c.dt);
        }
        EXPECT_EQ(completions, 1);
        // The 1e-4 allows for rounding when many small frame times are summed.
        EXPECT_GE(completedAfter, c.duration - 1e-4f);
        EXPECT_LT(completedAfter, c.duration + c.dt + 1e-4f);
        EXPECT_EQ(t.position(), Vector3(10, -4, 2));  // a last step that overshoots is never seen
    }
}

TEST_F(TivTweenTest, ANonPositiveDurationStartsNothing) {
    for (float duration : {0.0f, -1.0f}) {
        engine::Transform& t = Thing().transform();
        int completions = 0;
        // The call still returns something that accepts an action, but neither the scale nor the
        // action may follow.
        TivTweenExtension::TivTweenDoScale(t, {3, 3, 3}, duration).OnComplete([&] { ++completions; });
        Frames(10);
        EXPECT_EQ(t.localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(completions, 0);
    }
}

TEST_F(TivTweenTest, ASecondStartTakesOverTheDriverAndDropsTheFirstAction) {
    engine::Transform& t = Thing().transform();
    int first = 0, second = 0;
    TivTweenExtension::TivTweenDoScale(t, {2, 2, 2}, 1.0f).OnComplete([&] { ++first; });
    Frames(2, 0.25f);  // at 1.5
    // The new tween starts from the current 1.5, not from the scale the first one began with.
    TivTweenExtension::TivTweenDoScale(t, {0.5f, 0.5f, 0.5f}, 0.5f).OnComplete([&] { ++second; });
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);  // halfway from 1.5 to 0.5
    // One more second also passes the moment the first tween would have ended, so its action would
    // show up here if it had survived.
    Frames(4, 0.25f);
    EXPECT_EQ(t.localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(t.gameObject().GetComponents<tiv::TivTweenScaleDriver>().size(), 1u);
}

TEST_F(TivTweenTest, MoveThenLocalMoveUseOneDriverThatSwitchesToLocal) {
    engine::GameObject& parent = Thing("Parent");
    parent.transform().SetPosition({100, 0, 0});
    engine::Transform& t = Thing("Child", &parent.transform()).transform();
    // The target is in world space: the child starts at 100 with its parent, so half way is 105.
    TivTweenExtension::TivTweenDoMove(t, {110, 0, 0}, 0.5f);
    Frames(2, 0.125f);
    ExpectNear(t.position(), {105, 0, 0});
    // Starts from the local position reached so far, (5, 0, 0), which makes the half way point
    // (2.5, 10, 0).
    TivTweenExtension::TivTweenDoLocalMove(t, {0, 20, 0}, 0.5f);
    Frames(2, 0.125f);
    ExpectNear(t.localPosition(), {2.5f, 10, 0});
    Frames(2, 0.125f);
    EXPECT_EQ(t.localPosition(), Vector3(0, 20, 0));
    EXPECT_EQ(t.gameObject().GetComponents<tiv::TivTweenPositionDriver>().size(), 1u);
}

TEST_F(TivTweenTest, OtherCodeMovingTheObjectShiftsThePathUntilTheLastFrame) {
    engine::Transform& t = Thing().transform();
    TivTweenExtension::TivTweenDoMove(t, {4, 0, 0}, 1.0f);
    Frames(1, 0.25f);
    t.SetPosition(t.position() + Vector3(0, 5, 0));
    Frames(1, 0.25f);
    // Each frame adds its step to the current position, so x goes 1, 2 while the outside shift of
    // 5 in y stays; the last frame then sets the target itself and the shift is gone.
    ExpectNear(t.position(), {2, 5, 0});
    Frames(2, 0.25f);
    EXPECT_EQ(t.position(), Vector3(4, 0, 0));
}

TEST_F(TivTweenTest, ScaleAndFadeRunTogetherEachWithItsOwnAction) {
    engine::GameObject& object = Thing();
    engine::Image& image = ImageOn(object, {0.2f, 0.4f, 0.6f, 1});
    int scaled = 0, faded = 0;
    TivTweenExtension::TivTweenDoScale(object.transform(), {2, 2, 2}, 0.3f).OnComplete([&] { ++scaled; });
    TivTweenExtension::TivTweenDoFade(image, 0, 0.6f).OnComplete([&] { ++faded; });
    // One frame of 0.3 s is the whole scale but only half of the fade.
    Frames(1, 0.3f);
    EXPECT_EQ(object.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(faded, 0);
    Frames(1, 0.3f);
    EXPECT_EQ(faded, 1);
    // A fade changes alpha only.
    EXPECT_EQ(image.color, (engine::Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(TivTweenTest, TheColourDriverOverwritesOtherChangesToTheColour) {
    engine::GameObject& object = Thing();
    engine::Image& image = ImageOn(object, {1, 1, 1, 1});
    TivTweenExtension::TivTweenDoColor(image, {0, 0, 0, 1}, 1.0f);
    Frames(1, 0.25f);
    image.color = {1, 0, 0, 1};
    Frames(1, 0.25f);
    // Unlike a move, the colour is worked out from the start colour: half way from 1 to 0 is 0.5
    // in red and green, whatever was written in between.
    EXPECT_FLOAT_EQ(image.color.r, 0.5f);
    EXPECT_FLOAT_EQ(image.color.g, 0.5f);
}

TEST_F(TivTweenTest, EulerAnglesTurnThroughThePlainDifference) {
    engine::Transform& t = Thing().transform();
    t.SetEulerAngles({10, 350, 20});
    // The difference is 10 − 350 = −340, so half way is 350 − 170 = 180.
    TivTweenExtension::TivTweenDoEulerY(t, 10, 1.0f);
    Frames(1, 0.5f);
    ExpectNear(t.eulerAngles(), {10, 180, 20});  // backwards, not the 20 degrees forwards
    Frames(1, 0.5f);
    ExpectNear(t.eulerAngles(), {10, 10, 20});
}

TEST_F(TivTweenTest, LocalEulerZOnAChildOfATurnedParentKeepsTheOtherLocalAngles) {
    engine::GameObject& parent = Thing("Parent");
    parent.transform().SetEulerAngles({30, 45, 0});
    engine::Transform& t = Thing("Child", &parent.transform()).transform();
    t.SetLocalEulerAngles({20, 40, 10});
    TivTweenExtension::TivTweenDoLocalEulerZ(t, 70, 1.0f);
    Frames(1, 0.5f);
    // Half way from 10 to 70 is 40. The angles are local, so the parent's turn must not leak into
    // them.
    ExpectNear(t.localEulerAngles(), {20, 40, 40});
    Frames(1, 0.5f);
    ExpectNear(t.localEulerAngles(), {20, 40, 70});
}

TEST_F(TivTweenTest, AnchoredMovesOnOneAxisKeepTheOther) {
    engine::GameObject& object = Thing();
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchoredPosition({10, 20});
    TivTweenExtension::TivTweenDoAnchorMoveX(rect, 50, 1.0f);
    Frames(1, 0.5f);
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(30, 20));
    // Takes over while the X move is half done: x stays at 30 instead of going on to 50.
    TivTweenExtension::TivTweenDoAnchorMoveY(rect, -20, 0.5f);
    Frames(1, 0.5f);
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(30, -20));
}

TEST_F(TivTweenTest, OnlyTheLastCompletionActionIsKept) {
    engine::Transform& t = Thing().transform();
    int first = 0, second = 0;
    // OnComplete can be chained, and the later action replaces the earlier one instead of joining
    // it.
    TivTweenExtension::TivTweenDoScale(t, {2, 2, 2}, 0.5f).OnComplete([&] { ++first; }).OnComplete([&] {
        ++second;
    });
    Frames(2, 0.25f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace game::test
