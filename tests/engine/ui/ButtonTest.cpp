/*
 * Feeds pointer presses and releases to the engine's input, runs frames by hand and checks which
 * buttons report a click. The fixture builds the scene, hangs a counting listener on both buttons
 * and runs one frame before a test starts; Tap then plays a press and a release, with an optional
 * change in between, and the tests compare the counters. Later tests add listeners or a frame
 * handler of their own to check order, failures, tint and timing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenLocator.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::uitest {
namespace {

// Two buttons side by side on an overlay canvas; A carries a price label over its middle.
class ButtonTest : public UiTest {
  public:  // the case tables reach in
    // On the 1080 x 1920 reference screen the canvas centre is (540, 960), so A covers x 240 to
    // 440, its label x 290 to 390 and B x 640 to 840. The tap points below depend on these
    // numbers.
    ButtonTest() {
        canvas = &MakeCanvas("Canvas");
        a = &MakeButton("A", *canvas, {-200, 0}, {200, 100});
        b = &MakeButton("B", *canvas, {200, 0}, {200, 100});
        label = &MakeElement("Price", *a, {0, 0}, {100, 40}).gameObject().AddComponent<Text>();
        a->AddListener([this] { ++clicksA; });
        b->AddListener([this] { ++clicksB; });
        Step();
    }

    // Down in one frame and up in the next, or both fed before a single frame (the input then
    // delivers the release a frame after the press).
    void Tap(Vector2 press, Vector2 release, bool oneFrame = false,
             void (*whileHeld)(ButtonTest&) = nullptr) {
        engine.input().PointerDown(press);
        if (!oneFrame) Step();
        // Without oneFrame a frame has already handled the press here; with it, the change is in
        // place before any frame sees the press.
        if (whileHeld) whileHeld(*this);
        engine.input().PointerUp(release);
        Step();
        // The first frame took only the press, so without this one the counters would be read
        // before the release.
        if (oneFrame) Step();
    }

    static constexpr Vector2 kA{420, 960};      // A, beside its label
    static constexpr Vector2 kLabel{340, 960};  // A's label
    static constexpr Vector2 kB{740, 960};
    static constexpr Vector2 kOutside{100, 100};

    Canvas* canvas = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    Text* label = nullptr;
    int clicksA = 0;
    int clicksB = 0;
};

// Both hooks may be null. `before` runs ahead of the press and `whileHeld` between press and
// release; the two counts are the totals expected after the release.
struct TapCase {
    const char* name;
    Vector2 press;
    Vector2 release;
    void (*before)(ButtonTest&);
    void (*whileHeld)(ButtonTest&);
    bool oneFrame;
    int clicksA;
    int clicksB;
};

class ButtonTaps : public ButtonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ButtonTaps, ClickOnlyOnReleaseOverTheSameInteractableButton) {
    const TapCase& c = GetParam();
    if (c.before) c.before(*this);
    Tap(c.press, c.release, c.oneFrame, c.whileHeld);
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, c.clicksB);
}

void Disable(ButtonTest& t) {
    t.a->interactable = false;
}
void Enable(ButtonTest& t) {
    t.a->interactable = true;
}
void SwitchOffComponent(ButtonTest& t) {
    t.a->SetEnabled(false);
}

// DisabledWhileHeld expects 0 and EnabledWhileHeld expects 1, so it is the state at the release
// that decides, not the state at the press.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTaps,
    ::testing::Values(
        TapCase{"PressAndReleaseOnA", ButtonTest::kA, ButtonTest::kA, nullptr, nullptr, false, 1, 0},
        TapCase{"PressOnAReleaseOnB", ButtonTest::kA, ButtonTest::kB, nullptr, nullptr, false, 0, 0},
        TapCase{"PressOnBReleaseOnA", ButtonTest::kB, ButtonTest::kA, nullptr, nullptr, false, 0, 0},
        TapCase{"PressOnTheLabelPressesItsButton", ButtonTest::kLabel, ButtonTest::kA, nullptr, nullptr,
                false, 1, 0},
        TapCase{"ReleaseOutside", ButtonTest::kA, ButtonTest::kOutside, nullptr, nullptr, false, 0, 0},
        TapCase{"PressOutside", ButtonTest::kOutside, ButtonTest::kA, nullptr, nullptr, false, 0, 0},
        TapCase{"NotInteractable", ButtonTest::kA, ButtonTest::kA, Disable, nullptr, false, 0, 0},
        TapCase{"ButtonSwitchedOff", ButtonTest::kA, ButtonTest::kA, SwitchOffComponent, nullptr, false, 0,
                0},
        TapCase{"DisabledWhileHeld", ButtonTest::kA, ButtonTest::kA, nullptr, Disable, false, 0, 0},
        TapCase{"EnabledWhileHeld", ButtonTest::kA, ButtonTest::kA, Disable, Enable, false, 1, 0},
        TapCase{"DownAndUpBeforeOneFrame", ButtonTest::kA, ButtonTest::kA, nullptr, nullptr, true, 1, 0},
        TapCase{"DownAndUpBeforeOneFrameDisabled", ButtonTest::kA, ButtonTest::kA, Disable, nullptr, true, 0,
                0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ListenersRunInOrderAndAThrowingOneDoesNotStopTheRest) {
    std::vector<int> order;
    // Drops the fixture's counting listener too, so listenerCount below counts only what this test
    // adds.
    a->RemoveAllListeners();
    a->AddListener([&] { order.push_back(1); });
    a->AddListener([&] {
        order.push_back(2);
        throw std::runtime_error("boom");
    });
    a->AddListener([&] {
        order.push_back(3);
        a->AddListener([&] { order.push_back(4); });  // joins from the next click
    });
    Log::ClearLines();

    Tap(kA, kA);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Log::Contains("Button.onClick on Canvas/A: boom"));

    order.clear();
    // The tap left four listeners. This call runs those four and adds a fifth, which stays silent
    // until another call, hence a single 4 in the order and a count of 5.
    a->Invoke();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(a->listenerCount(), 5u);

    a->RemoveAllListeners();
    order.clear();
    Tap(kA, kA);
    EXPECT_TRUE(order.empty());
}

// The tint is a product per channel: {1, 0.5, 1, 1} times {1, 1, 0.5, 1} gives {1, 0.5, 0.5, 1}.
// No frame runs after the button changes, so RenderColor has to work from the current state;
// halves and quarters are exact in float, which allows EXPECT_EQ.
TEST_F(ButtonTest, ImageIsTintedByTheButtonState) {
    Image& image = *a->GetComponent<Image>();
    image.color = {1, 0.5f, 1, 1};
    a->normalColor = {1, 1, 0.5f, 1};
    a->disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(image.RenderColor(), (Color{1, 0.5f, 0.5f, 1}));
    a->interactable = false;
    EXPECT_EQ(image.RenderColor(), (Color{0.5f, 0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(label->RenderColor(), label->color) << "only the button's own image is tinted";
}

// Stands in for the tap gate: asks, in its frame handler, whether a touch that began is over the UI.
class TapProbe : public Behaviour {
  public:
    struct Seen {
        long long frame;
        bool overUi;
    };
    std::vector<Seen> seen;

    // Records nothing while a touch is held, as its phase is no longer Began. The count is checked
    // first because GetTouch(0) needs a touch to read.
    void OnFrame() override {
        Engine& engine = scene().engine();
        const Input& input = engine.input();
        if (input.touchCount() > 0 && input.GetTouch(0).phase == TouchPhase::Began)
            seen.push_back({engine.time().frameCount, engine.Get<UiEvents>().IsPointerOverUI(0)});
    }
};

TEST_F(ButtonTest, ScriptedClickThroughFramesAsTheRunnerDoesIt) {
    engine.SetScreen({540, 960});
    TapProbe& probe = engine.scene().CreateObject("Boss").AddComponent<TapProbe>();
    long long clickedIn = 0;
    a->AddListener([&] { clickedIn = engine.time().frameCount; });

    // No frame has run since SetScreen, so the lookup itself must use the new size: A's centre
    // (340, 960) halves to (170, 480).
    const auto point = ScreenLocator::Find(ScreenLocator::Kind::UiElement, engine, a->gameObject());
    ASSERT_TRUE(point);
    ExpectNear(*point, {170, 480});  // A's centre after the screen change

    const long long pressFrame = engine.time().frameCount + 1;
    engine.input().PointerDown(*point);
    Step();
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].frame, pressFrame);
    EXPECT_TRUE(probe.seen[0].overUi) << "the tap gate must see the button in the frame the touch began";
    EXPECT_EQ(clicksA, 0) << "no click on the press";

    engine.input().PointerUp(*point);
    Step();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clickedIn, pressFrame + 1);

    // A tap on an empty corner: the probe still records the touch, but not as over the UI, and A's
    // count stays.
    engine.input().PointerDown({20, 20});
    Step();
    engine.input().PointerUp({20, 20});
    Step();
    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_FALSE(probe.seen[1].overUi);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonTest, LocatorKnowsOnlyShownInterfaceElements) {
    EXPECT_TRUE(ScreenLocator::Find(ScreenLocator::Kind::UiElement, engine, label->gameObject()));
    // No frame runs after this, so the lookup has to notice the hidden object at once.
    b->gameObject().SetActive(false);
    EXPECT_FALSE(ScreenLocator::Find(ScreenLocator::Kind::UiElement, engine, b->gameObject()));
    GameObject& plain = engine.scene().CreateObject("Plain");
    EXPECT_FALSE(ScreenLocator::Find(ScreenLocator::Kind::UiElement, engine, plain));
    GameObject& loose = engine.scene().CreateObject("Loose");
    loose.AddComponent<RectTransform>();
    EXPECT_FALSE(ScreenLocator::Find(ScreenLocator::Kind::UiElement, engine, loose)) << "outside any canvas";
}

}  // namespace
}  // namespace engine::uitest
