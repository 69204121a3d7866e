/*
 * Exercises the pointer cursor with simulated input: whether it follows, how it pops on a tap and
 * when it listens to the bus. Build creates the bus, the canvas and the cursor and runs one frame,
 * in which the cursor hides itself, so tests have to activate it before anything can be seen. Taps
 * reach it as a click event on the bus, and the pop is then read from its scale after short frames
 * of known length.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/EventCenter.h"
#include "game/framework/EventCode.h"
#include "game/presentation/UIFollowMouse.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/presentation/SceneField.h"

namespace game::test {
namespace {

// The pointer cursor on an overlay canvas named "ScreenUIManager", with the event bus beside it.
class CursorTest : public GameTest {
  protected:
    void Build(bool isEnable, engine::RenderMode mode = engine::RenderMode::ScreenSpaceOverlay) {
        scene().CreateObject("Events").AddComponent<EventCenter>();
        engine::GameObject& holder = scene().CreateObject("ScreenUIManager");
        holder.AddComponent<engine::Canvas>().renderMode = mode;
        holder.AddComponent<engine::RectTransform>().SetSizeDelta({1080, 1920});
        engine::GameObject& object = scene().CreateObject("Cursor", &holder.transform());
        object.AddComponent<engine::RectTransform>().SetSizeDelta({90, 90});
        cursor = &object.AddComponent<UIFollowMouse>();
        // Both fields are set by name, as a scene file would set them, and before the first frame,
        // so the cursor starts with these values.
        SetSceneField(*cursor, "isEnable", isEnable);
        SetSceneField(*cursor, "offest", engine::Json::array({0.5, 0.5, 0}));
        Frames(1);
    }
    engine::GameObject& Object() { return cursor->gameObject(); }
    float Scale() { return Object().transform().localScale().x; }
    void Press(engine::Vector2 at) {
        engine().input().PointerDown(at);
        Frames(1, 0.01f);
        engine().input().PointerUp(at);
        Frames(1, 0.01f);
    }

    UIFollowMouse* cursor = nullptr;
};

TEST_F(CursorTest, ItPutsItselfAwayAtCreationAndFollowsThePointerOnceActivated) {
    Build(true);
    EXPECT_FALSE(Object().activeSelf());
    Object().SetActive(true);
    engine().input().PointerMove({200, 300});
    Frames(1);
    const auto at = Object().GetComponent<engine::RectTransform>()->ScreenPosition();
    // The screen position is optional, so it has to be checked before it is dereferenced.
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, 200, 0.5f);
    EXPECT_NEAR(at->y, 300, 0.5f);
}

TEST_F(CursorTest, UnusedItTurnsItselfOffWhenEnabledAndNeverFollows) {
    Build(false);
    // Unlike the enabled cursor, this one goes inactive again within the call, with no frame in
    // between.
    Object().SetActive(true);
    EXPECT_FALSE(Object().activeSelf());
    const engine::Vector3 before = Object().transform().position();
    engine().input().PointerMove({200, 300});
    Frames(3);
    EXPECT_EQ(Object().transform().position(), before);
    // An event name stays in the dictionary once a listener was added, so its absence shows that
    // this cursor did not subscribe even for a moment.
    EXPECT_TRUE(EventCenter::instance->eventDic.find(EventCode::OnClickScreen) ==
                EventCenter::instance->eventDic.end());
}

TEST_F(CursorTest, ATapPopsItAndASecondTapRestartsThePopFromTheStartScale) {
    Build(true);
    Object().SetActive(true);
    Frames(1);
    // Two taps 0.02 s apart, in frames of 0.01 s: down, up, down.
    engine().input().PointerDown({500, 500});
    Frames(1, 0.01f);
    // Kept as the yardstick for the restart: 0.01 s into any pop from the start scale must give
    // this same value.
    const float firstPop = Scale();
    EXPECT_GT(firstPop, 1.05f);
    engine().input().PointerUp({500, 500});
    Frames(1, 0.01f);
    // Releasing the pointer does not end the pop. It goes on growing, now 0.02 s in.
    EXPECT_GT(Scale(), firstPop);
    engine().input().PointerDown({500, 500});
    Frames(1, 0.01f);  // the second tap: back to 1, then 0.01 s of a new grow
    EXPECT_NEAR(Scale(), firstPop, 1e-4f);
    engine().input().PointerUp({500, 500});
    // The second pop was 0.01 s old, so four frames bring it to 0.05 s, where it has reached 1.5.
    // Six more frames, at 0.11 s in all, cover the way back to 1.
    Frames(4, 0.01f);  // grown to 1.5 ...
    EXPECT_NEAR(Scale(), 1.5f, 1e-4f);
    Frames(6, 0.01f);  // ... and back to where it started
    EXPECT_NEAR(Scale(), 1, 1e-4f);
}

TEST_F(CursorTest, ItHearsTheBusOnlyWhileEnabled) {
    Build(true);
    Object().SetActive(true);
    Frames(1);
    // Disabling has to drop the subscription. The direct trigger below would otherwise start a pop
    // on a hidden object.
    Object().SetActive(false);
    EventCenter::instance->EventTrigger(EventCode::OnClickScreen);
    Frames(1, 0.02f);
    EXPECT_NEAR(Scale(), 1, 1e-4f);
    // Activating again subscribes again, and the same trigger now has an effect: after 0.02 s the
    // scale is past 1.1.
    Object().SetActive(true);
    EventCenter::instance->EventTrigger(EventCode::OnClickScreen);
    Frames(1, 0.02f);
    EXPECT_GT(Scale(), 1.1f);
}

TEST_F(CursorTest, OnAWorldSpaceCanvasItSaysSoAndStaysPut) {
    Build(true, engine::RenderMode::WorldSpace);
    Object().SetActive(true);
    Frames(1);
    const engine::Vector3 before = Object().transform().position();
    engine().input().PointerMove({200, 300});
    Frames(2);
    EXPECT_EQ(Object().transform().position(), before);
    // The message asks for the correct camera mode to be chosen. The cursor reports the
    // unsupported mode and leaves its position alone.
    EXPECT_TRUE(engine::Log::Contains("请选择正确的相机模式!"));
}

}  // namespace
}  // namespace game::test
