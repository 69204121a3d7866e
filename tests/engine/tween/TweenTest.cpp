/*
 * Drives the tween system frame by frame and checks the values it writes, the callbacks it fires
 * and the state of its handles. A test starts tweens through Tweens or the free functions, chains
 * settings on the returned Tween, and then calls the fixture's Step, whose frames last 0.125 s
 * unless a length is given. Most durations are multiples of that step, which float holds exactly,
 * so many results can be compared without a tolerance. Callbacks write to locals captured by
 * reference, so those locals must outlive the frames that can still call them. The looping
 * comparisons run in separate engines to keep the two runs independent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/tween/TweenShortcuts.h"
#include "tests/engine/tween/TweenFixture.h"

namespace engine::tween_test {
namespace {

using ::testing::ElementsAre;

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Counts lines that contain the text, so a line holding it twice still counts once.
int CountLogLines(const std::string& text) {
    int n = 0;
    for (const Log::Line& line : Log::Lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

// Runs a given action in its frame handler once.
class FrameHook : public Behaviour {
  public:
    std::function<void()> once;
    void OnFrame() override {
        if (!once) return;
        // The action is moved out and the member cleared before the call. The action can then set
        // a new one for the next frame without it being wiped, and the function object is not
        // replaced while it runs. A moved-from std::function has no guaranteed state, hence the
        // explicit nullptr.
        auto action = std::move(once);
        once = nullptr;
        action();
    }
};

using TweenTest = TweenFixture;

TEST_F(TweenTest, ScaleWithTheDefaultEaseIsOutQuad) {
    Transform& t = NewTransform();
    t.SetLocalScale(vec3::zero);
    int completes = 0;
    Tween tween = tweens().Scale(t, 1.0f, 1.0f).OnComplete([&] { ++completes; });
    Step(4);
    // Halfway through, OutQuad gives 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
    EXPECT_NEAR(t.localScale().x, 0.75f, 1e-6f);
    EXPECT_TRUE(tween.IsActive());
    Step(4);
    EXPECT_EQ(t.localScale(), vec3::one);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tween.IsActive());
    // Further frames show that a finished tween does not complete a second time.
    Step(4);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CycleEndsOnTheFrameItsTimeIsUpDespiteSummedFrameTimes) {
    // 60 or 120 frames of 1/60 s add up to a hair under 1 or 2 s in float; the call is still on time.
    for (const float seconds : {1.0f, 2.0f, 0.7f}) {
        long long firedOn = -1;
        tweens().DelayedCall(seconds, [&] { firedOn = engine().time().frameCount; });
        const long long startFrame = engine().time().frameCount;
        // The five extra frames let a late call still happen, so it shows up as a wrong frame
        // number and not as a missing call. For 0.7 s the call is due on frame 42.
        Step(static_cast<int>(seconds * 60) + 5, 1.0f / 60);
        EXPECT_EQ(firedOn - startFrame, std::lround(seconds * 60)) << seconds;
    }
}

TEST_F(TweenTest, TweenStartedDuringAFrameFirstAdvancesInThatFramesTweenStage) {
    float value = -1;
    auto& hook = engine().scene().CreateObject("Hook").AddComponent<FrameHook>();
    // The hook runs in the behaviours' frame handlers, which come before the tween stage of the
    // same frame. The new tween is therefore already there when that stage starts and gets the
    // full 0.125 s.
    hook.once = [&] { tweens().FromTo(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear); };
    Step();
    EXPECT_FLOAT_EQ(value, 0.125f) << "advanced by the whole delta of the frame it was started in";

    // Started between frames: the same.
    float between = -1;
    tweens().FromTo(0.0f, 1.0f, 1.0f, [&](float v) { between = v; }).SetEase(Ease::Linear);
    Step();
    EXPECT_FLOAT_EQ(between, 0.125f);
}

TEST_F(TweenTest, TweenStartedByATweenCallbackFirstAdvancesInTheNextFrame) {
    float chained = -1;
    tweens().DelayedCall(0.25f, [&] {
        tweens().FromTo(0.0f, 1.0f, 1.0f, [&](float v) { chained = v; }).SetEase(Ease::Linear);
    });
    // The delayed call fires in the second frame. The value is still -1 then, so the new tween's
    // setter has not run at all, not even with its start value.
    Step(2);
    EXPECT_FLOAT_EQ(chained, -1) << "not advanced in the stage that started it";
    Step();
    EXPECT_FLOAT_EQ(chained, 0.125f);
}

TEST_F(TweenTest, DelayedCallLoopRule) {
    struct Case {
        int loops;
        int steps;  // after 2.5 s
        int completes;
        bool active;
    };
    // Twenty steps cover 2.5 s, room for ten calls 0.25 s apart. Zero loops behaves like one, and
    // a negative count, be it -1 or -7, runs on without completing.
    const Case cases[] = {
        {0, 1, 1, false}, {1, 1, 1, false}, {3, 3, 1, false}, {-1, 10, 0, true}, {-7, 10, 0, true},
    };
    for (const Case& c : cases) {
        events_.clear();
        int completes = 0;
        const double start = Now();
        Tween tween =
            tweens()
                .DelayedCall(
                    0.25f, [&] { events_.push_back(std::to_string(Now() - start).substr(0, 4)); }, c.loops)
                .OnComplete([&] { ++completes; });
        Step(20);
        EXPECT_EQ(static_cast<int>(events_.size()), c.steps) << "loops " << c.loops;
        EXPECT_EQ(completes, c.completes) << "loops " << c.loops;
        EXPECT_EQ(tween.IsActive(), c.active) << "loops " << c.loops;
        if (c.loops == 3) {
            // std::to_string gives six decimals, so the first four characters of "0.250000" are
            // "0.25".
            EXPECT_THAT(events_, ElementsAre("0.25", "0.50", "0.75"));
        }
        // The endless cases are still running here. Their callbacks refer to locals of this pass,
        // so they have to be stopped before the pass ends.
        tween.Kill();
    }
}

TEST_F(TweenTest, LoopTypesRepeatDifferently) {
    struct Case {
        LoopType type;
        std::vector<float> values;  // every 0.125 s of a 0.5 s linear 0 -> 1, three cycles
    };
    // A cycle takes four frames. The frame that ends a cycle shows that cycle's end, so Restart
    // shows 1 there and not 0. Incremental begins the next cycle where the last one stopped, so
    // its fifth value is 1 + 0.25 = 1.25. The thirteenth value checks that the result stays put
    // after the end.
    const Case cases[] = {
        {LoopType::Restart, {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 1}},
        {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
        {LoopType::Incremental, {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 2.25f, 2.5f, 2.75f, 3, 3}},
    };
    for (const Case& c : cases) {
        float value = 0;
        int steps = 0;
        tweens()
            .FromTo(0.0f, 1.0f, 0.5f, [&](float v) { value = v; })
            .SetEase(Ease::Linear)
            .SetLoops(3, c.type)
            .OnStepComplete([&] { ++steps; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.values.size(); ++i) {
            Step();
            seen.push_back(value);
        }
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], c.values[i], 1e-5f)
                << "loop type " << static_cast<int>(c.type) << " frame " << i;
        // The step callback fires for the last cycle too, next to completion, so three loops give
        // three calls.
        EXPECT_EQ(steps, 3);
    }
}

TEST_F(TweenTest, YoyoWithAnEaseRetracesTheSameCurve) {
    float value = -1;
    tweens().FromTo(0.0f, 1.0f, 0.5f, [&](float v) { value = v; }).SetLoops(2, LoopType::Yoyo);
    std::vector<float> seen;  // at 0.125, 0.25, ... 1 s
    for (int i = 0; i < 8; ++i) {
        Step();
        seen.push_back(value);
    }
    EXPECT_NEAR(seen[0], ApplyEase(kDefaultEase, 0.25f), 1e-5f);
    // Pairs lie equally far from the turn at 0.5 s: index 0 is at 0.125 s and index 6 at 0.875 s.
    // The way back must mirror the curve, giving 0.4375 at both. Easing afresh from 1 to 0 would
    // give 0.0625 at index 6.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], seen[6 - i], 1e-5f) << i;
    // An even number of yoyo cycles ends at the start value.
    EXPECT_FLOAT_EQ(seen[7], 0);
}

// What a looping tween left behind, played in an engine of its own.
struct Played {
    float value = 0;
    Vector3 position{0, 0, 0};
    Quaternion rotation = kIdentity;
    int updates = 0;  // in the last frame
    int completes = 0;
    bool active = false;
};

enum class Animates { Value, Position, Rotation, PathPosition };

// Runs one looping tween of the chosen kind through the given frame lengths and returns the end
// state. It builds its own engine, so two calls differ in nothing but their arguments.
Played Play(Animates what, LoopType type, int loops, const std::vector<float>& frames) {
    Engine engine(1, "Main");
    Tweens& tweens = engine.Get<Tweens>();
    Transform& t = engine.scene().CreateObject("Thing").transform();
    t.SetPosition({1, 0, 0});
    Played out;
    const std::vector<Vector3> route{{1, 1, 0}, {2, 1, 0}};
    Tween tween;
    switch (what) {
        case Animates::Value:
            tween = tweens.FromTo(0.0f, 1.0f, 0.5f, [&](float v) { out.value = v; });
            break;
        case Animates::Position:
            tween = tweens.Move(t, {1, 2, 3}, 0.5f);
            break;
        case Animates::Rotation:
            tween = tweens.LocalRotate(t, FromEuler({0, 0, 50}), 0.5f);
            break;
        case Animates::PathPosition:
            tween = tweens.Path(t, route, 0.5f);
            break;
    }
    tween.SetLoops(loops, type).OnUpdate([&] { ++out.updates; }).OnComplete([&] { ++out.completes; });
    for (const float dt : frames) {
        // Reset before each frame so that the count left at the end belongs to the last one. In a
        // run of a single frame that is the cost of the whole jump.
        out.updates = 0;
        engine.Frame(dt);
    }
    out.position = t.position();
    out.rotation = t.localRotation();
    out.active = tween.IsActive();
    return out;
}

// However many cycles one update spans, it lands where stepping through them one by one does, and
// costs about what one cycle does: the cycles before the last are passed over.
TEST(TweenCyclesTest, ManyCyclesInOneUpdateLandWhereOneByOneWould) {
    // The sum of the 29 frames is exactly 3.625 in float, so both runs cover the same time and any
    // difference comes from how cycles are passed over.
    const std::vector<float> oneByOne(29, 0.125f);  // 3.625 s: seven cycles of 0.5 s and a quarter
    const std::vector<float> atOnce{3.625f};
    for (const Animates what :
         {Animates::Value, Animates::Position, Animates::Rotation, Animates::PathPosition})
        for (const LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental})
            for (const int loops : {7, -1}) {
                SCOPED_TRACE(testing::Message() << "animates " << static_cast<int>(what) << ", loop type "
                                                << static_cast<int>(type) << ", loops " << loops);
                const Played slow = Play(what, type, loops, oneByOne);
                const Played fast = Play(what, type, loops, atOnce);
                EXPECT_FLOAT_EQ(fast.value, slow.value);
                for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(fast.position[i], slow.position[i]);
                for (int i = 0; i < 4; ++i) EXPECT_NEAR(fast.rotation[i], slow.rotation[i], 1e-6f);
                EXPECT_EQ(fast.completes, slow.completes);
                EXPECT_EQ(fast.active, slow.active);
                // Seven loops are over at 3.5 s, so that tween has ended by 3.625 s, while the
                // endless one is a quarter into its eighth cycle.
                EXPECT_EQ(fast.active, loops < 0);
                EXPECT_LE(fast.updates, 2) << "the last cycle's end and where it is now, nothing between";
            }
}

TEST(TweenCyclesTest, AStepOfAMillionMillionCyclesReturnsAtOnce) {
    for (const LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
        Engine engine(1, "Main");
        float value = -1;
        Tween tween = engine.Get<Tweens>()
                          .FromTo(0.0f, 1.0f, 0.001f, [&](float v) { value = v; })
                          .SetEase(Ease::Linear)
                          .SetLoops(-1, type);
        engine.Frame(1e9f);  // 10^12 cycles, far more than an int counts
        EXPECT_TRUE(tween.IsActive());
        EXPECT_TRUE(std::isfinite(value));
        // Incremental gains 1 per cycle, so the value is around 10^12 and the bound is
        // deliberately loose. The other two types stay between 0 and 1, but where in the cycle
        // they land depends on rounding at this size, so just the range is checked.
        if (type == LoopType::Incremental)
            EXPECT_GT(value, 1e11f);
        else
            EXPECT_TRUE(value >= 0 && value <= 1) << value;
    }
}

TEST_F(TweenTest, ValuesOfEveryTypeThroughGetterAndSetter) {
    float f = 0;
    Vector2 v2{0, 0};
    Vector4 v4{0, 0, 0, 0};
    Color color{0, 0, 0, 0};
    Quaternion q = kIdentity;
    tweens().To([&] { return f; }, [&](float v) { f = v; }, 2.0f, 1.0f).SetEase(Ease::Linear);
    tweens().To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{2, 4}, 1.0f).SetEase(Ease::Linear);
    tweens()
        .To([&] { return v4; }, [&](Vector4 v) { v4 = v; }, Vector4{4, 4, 4, 4}, 1.0f)
        .SetEase(Ease::Linear);
    tweens()
        .To([&] { return color; }, [&](Color c) { color = c; }, Color{1, 0.5f, 1, 1}, 1.0f)
        .SetEase(Ease::Linear);
    tweens()
        .To([&] { return q; }, [&](Quaternion v) { q = v; }, FromEuler({0, 90, 0}), 1.0f)
        .SetEase(Ease::Linear);
    // Half of the second has passed, so each value is halfway from its zero start to its end. For
    // the quaternion that means half of the 90 degree turn.
    Step(4);
    EXPECT_FLOAT_EQ(f, 1);
    EXPECT_EQ(v2, (Vector2{1, 2}));
    EXPECT_EQ(v4, (Vector4{2, 2, 2, 2}));
    EXPECT_EQ(color, (Color{0.5f, 0.25f, 0.5f, 0.5f}));
    EXPECT_TRUE(SameRotation(q, FromEuler({0, 45, 0})));
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
    // A 0 s fade to 1 followed by a fade to 0: the second starts from what the first wrote.
    float alpha = 0.3f;
    auto get = [&] { return alpha; };
    auto set = [&](float v) { alpha = v; };
    // The 0 s tween ends within the first frame and leaves alpha at 1. The second tween reads that
    // 1 in the same frame and moves 0.125 down to 0.875. Read at creation, the start would have
    // been 0.3 and the result 0.2625.
    tweens().To(get, set, 1.0f, 0.0f);
    tweens().To(get, set, 0.0f, 1.0f).SetEase(Ease::Linear);
    Step();
    EXPECT_FLOAT_EQ(alpha, 0.875f);

    // A delay defers the read to its end.
    float x = 0;
    tweens()
        .To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.25f);
    Step();
    // Changed in the middle of the delay. The tween must start from this 6, and an eighth of the
    // remaining 4 then adds 0.5.
    x = 6;
    Step(2);  // starts at 0.25 s from 6, then 0.125 s in
    EXPECT_FLOAT_EQ(x, 6.5f);
}

TEST_F(TweenTest, RelativeEndCountsFromTheStart) {
    Transform& t = NewTransform();
    t.SetPosition({5, 1, 0});
    // SetRelative is called after Move has been given its end, and the end is then taken as an
    // offset: (5, 1, 0) plus (1, 0, 0) is (6, 1, 0). Below, 2 plus 3 is 5.
    tweens().Move(t, {1, 0, 0}, 0.5f).SetRelative();
    float v = 2;
    tweens().To([&] { return v; }, [&](float x) { v = x; }, 3.0f, 0.5f).SetRelative();
    Step(4);
    ExpectNear(t.position(), {6, 1, 0});
    EXPECT_FLOAT_EQ(v, 5);
}

TEST_F(TweenTest, MovesInWorldAndLocalSpace) {
    struct Case {
        const char* name;
        std::function<Tween(Tweens&, Transform&)> start;
        Vector3 local;
        Vector3 world;
    };
    // The parent stands at x 10, so world x is local x plus 10 in each row. The single-axis rows
    // also check that the other coordinates keep their values, such as y 5 when just x moves.
    const Case cases[] = {
        {"world",
         [](Tweens& tw, Transform& t) {
             return tw.Move(t, {12, 1, 0}, 0.5f);
         },
         {2, 1, 0},
         {12, 1, 0}},
        {"local",
         [](Tweens& tw, Transform& t) {
             return tw.LocalMove(t, {2, 1, 0}, 0.5f);
         },
         {2, 1, 0},
         {12, 1, 0}},
        {"local x",
         [](Tweens& tw, Transform& t) { return tw.LocalMove(t, Axis::X, -122, 0.5f); },
         {-122, 5, 0},
         {-112, 5, 0}},
        {"world y",
         [](Tweens& tw, Transform& t) { return tw.Move(t, Axis::Y, 7, 0.5f); },
         {1, 7, 0},
         {11, 7, 0}},
    };
    for (const Case& c : cases) {
        Transform& parent = NewTransform("Parent");
        parent.SetPosition({10, 0, 0});
        Transform& t = NewTransform("Child", &parent);
        t.SetLocalPosition({1, 5, 0});
        c.start(tweens(), t).SetEase(Ease::Linear);
        Step(4);
        SCOPED_TRACE(c.name);
        ExpectNear(t.localPosition(), c.local);
        ExpectNear(t.position(), c.world);
    }
}

TEST_F(TweenTest, ShortestRotationTakesTheShortWayRound) {
    Transform& t = NewTransform();
    t.SetEulerAngles({0, 350, 0});
    tweens().Rotate(t, Vector3{0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    // From 350 to 10 the short way is 20 degrees through 0, so halfway is 0. Plain interpolation
    // of the angles would be at 180.
    Step(4);
    EXPECT_TRUE(SameRotation(t.rotation(), FromEuler({0, 0, 0}))) << t.eulerAngles().y;
    Step(4);
    EXPECT_TRUE(SameRotation(t.rotation(), FromEuler({0, 10, 0})));
}

TEST_F(TweenTest, Beyond360InterpolatesEulerAnglesLiterally) {
    // 0 -> 720 about y spins twice; the shortest way to the same end does not move at all.
    struct Case {
        RotateMode mode;
        float turned;
    };
    for (const Case c : {Case{RotateMode::Beyond360, 720}, Case{RotateMode::Shortest, 0}}) {
        Transform& t = NewTransform();
        tweens().LocalRotate(t, Vector3{0, 720, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
        float turned = 0;
        float last = 0;
        for (int i = 0; i < 64; ++i) {
            Step(1, 1.0f / 64);
            float step = t.localEulerAngles().y - last;
            // The angle read back wraps at 360, so the frame that crosses it shows a large
            // negative step. At 720 / 64 = 11.25 degrees a frame, that step is -348.75, and adding
            // 360 restores 11.25. This works as long as a frame turns less than 180 degrees.
            if (step < -180) step += 360;
            turned += step;
            last = t.localEulerAngles().y;
        }
        EXPECT_NEAR(turned, c.turned, 0.01f) << static_cast<int>(c.mode);
    }
}

TEST_F(TweenTest, SpinLoopsRestartFromTheRotationItBeganWith) {
    Transform& t = NewTransform();
    t.SetLocalEulerAngles({0, 0, 30});
    tweens()
        .LocalRotate(t, Vector3{0, 0, 390}, 0.5f, RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1);
    Step(5);  // 0.125 s into the second cycle
    // A quarter of the way from 30 to 390 is 30 + 90 = 120.
    EXPECT_NEAR(t.localEulerAngles().z, 120, 1e-3f);
}

TEST_F(TweenTest, OutElasticRotationOvershootsAndEndsOnTarget) {
    Transform& t = NewTransform();
    tweens().Rotate(t, Vector3{0, 90, 0}, 1.0f).SetEase(Ease::OutElastic);
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        Step(1, 1.0f / 60);
        peak = std::max(peak, t.eulerAngles().y);
    }
    // The ease goes above 1 on its way, so the rotation has to run past its 90 degree target.
    // Limiting the progress to 1 would keep the peak at 90.
    EXPECT_GT(peak, 100);
    EXPECT_TRUE(SameRotation(t.rotation(), FromEuler({0, 90, 0})));
}

TEST_F(TweenTest, PathTweenPassesItsPointsAtConstantSpeed) {
    Transform& t = NewTransform();
    const std::vector<Vector3> points{{1, 0, 0}, {1, 1, 0}, {3, 1, 0}};  // 4 units long
    int completes = 0;
    tweens().Path(t, points, 4.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    std::vector<Vector3> seen;
    // One pass is one second, and so one unit of length. The distance includes the first leg, from
    // the transform's own position at the origin to the first point: 1 + 1 + 2 = 4. The third
    // sample lies midway on the longer last leg, which shows that speed follows length and not the
    // number of points.
    for (int second = 0; second < 4; ++second) {
        Step(8);
        seen.push_back(t.position());
    }
    ASSERT_EQ(seen.size(), 4u);
    ExpectNear(seen[0], {1, 0, 0});
    ExpectNear(seen[1], {1, 1, 0});
    ExpectNear(seen[2], {2, 1, 0});
    ExpectNear(seen[3], {3, 1, 0});
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, LocalPathIsInTheParentsSpace) {
    Transform& parent = NewTransform("Parent");
    parent.SetPosition({0, 10, 0});
    Transform& t = NewTransform("Child", &parent);
    tweens().LocalPath(t, std::vector<Vector3>{{2, 0, 0}, {2, 2, 0}}, 1.0f).SetEase(Ease::Linear);
    // The path is 4 units long, so halfway is its first point, (2, 0, 0) in the parent's space.
    // The parent's y of 10 makes that (2, 10, 0) in the world.
    Step(4);
    ExpectNear(t.position(), {2, 10, 0});
    Step(4);
    ExpectNear(t.localPosition(), {2, 2, 0});
}

TEST_F(TweenTest, KillWithoutCompleteStopsWhereItIs) {
    Transform& t = NewTransform();
    int updates = 0, completes = 0;
    Tween tween =
        tweens().Move(t, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { ++updates; }).OnComplete([&] {
            ++completes;
        });
    Step(2);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    Step(10);
    // The speed is 4 units a second, so two frames of 0.125 s leave it at x 1, and the later ten
    // frames do not move it.
    ExpectNear(t.position(), {1, 0, 0});
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, KillWithCompletePlaysOnToTheEndAtOnce) {
    Transform& t = NewTransform();
    int steps = 0, completes = 0;
    Tween tween =
        tweens().Move(t, {4, 0, 0}, 0.5f).SetLoops(3).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
        });
    Step(5);  // into the second cycle
    // One cycle of three is done at this point. Completing plays the other two, so the step
    // callback reaches 3 while on-complete fires once. The second call further down finds the
    // tween ended and changes nothing.
    tween.Kill(true);
    ExpectNear(t.position(), {4, 0, 0});
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    tween.Kill(true);
    Step(8);
    EXPECT_EQ(completes, 1);

    // An endless tween ends with its current cycle.
    int endlessSteps = 0, endlessCompletes = 0;
    Tween endless = tweens()
                        .DelayedCall(
                            0.25f, [&] { ++endlessSteps; }, -1)
                        .OnComplete([&] { ++endlessCompletes; });
    Step(3);
    // After 0.375 s one cycle has ended and the second is half done. Finishing that one makes two
    // steps, and the tween then completes although its loop count has no end.
    endless.Kill(true);
    EXPECT_EQ(endlessSteps, 2);
    EXPECT_EQ(endlessCompletes, 1);

    // Completing a tween still in its delay starts it and ends it.
    float v = 0;
    // No frame runs here: the kill itself reads the start value and writes the end value.
    tweens().To([&] { return v; }, [&](float x) { v = x; }, 9.0f, 1.0f).SetDelay(5).Kill(true);
    EXPECT_FLOAT_EQ(v, 9);
}

TEST_F(TweenTest, KillFromInsideItsOwnCallbacks) {
    int completes = 0;
    // The handle is declared first so that the callback can refer to it; it is assigned before a
    // frame can run the callback.
    Tween self;
    self =
        tweens().DelayedCall(1.0f, [] {}).OnUpdate([&] { self.Kill(true); }).OnComplete([&] { ++completes; });
    // Three frames are 0.375 s of a 1 s call, so the completion can come only from the kill inside
    // the update callback, and it must not be repeated.
    Step(3);
    EXPECT_EQ(completes, 1);

    // Killed without completing by the step callback of its last cycle: no on-complete.
    int lateCompletes = 0;
    Tween other;
    // A delayed call's function is its step callback, so this kill comes after the last cycle has
    // ended but before on-complete would fire.
    other = tweens().DelayedCall(0.25f, [&] { other.Kill(); }).OnComplete([&] { ++lateCompletes; });
    Step(4);
    EXPECT_EQ(lateCompletes, 0);

    // Killed with completing there: on-complete once.
    int once = 0;
    Tween third;
    third = tweens().DelayedCall(0.25f, [&] { third.Kill(true); }).OnComplete([&] { ++once; });
    Step(4);
    EXPECT_EQ(once, 1);
}

TEST_F(TweenTest, StaleHandlesDoNothingAfterTheirSlotIsReused) {
    int firstFired = 0;
    Tween first = tweens().DelayedCall(0.125f, [&] { ++firstFired; });
    Step();
    EXPECT_FALSE(first.IsActive());
    const size_t pool = tweens().PoolSize();

    int secondSteps = 0, secondCompletes = 0;
    Tween second = tweens().DelayedCall(0.5f, [&] { ++secondSteps; }).OnComplete([&] { ++secondCompletes; });
    EXPECT_EQ(tweens().PoolSize(), pool) << "the finished tween's slot is reused";
    // The slot now belongs to the second tween. If these calls reached it, it would end early, or
    // loop without end after a 9 s delay, and the counts below would be off.
    first.Kill(true);
    first.SetLoops(-1).SetDelay(9).OnComplete([&] { ++firstFired; });
    EXPECT_TRUE(second.IsActive());
    Step(4);
    EXPECT_EQ(secondSteps, 1);
    EXPECT_EQ(secondCompletes, 1);
    EXPECT_EQ(firstFired, 1);

    // A handle that was not given a tween accepts the same calls and does nothing.
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill(true);
    none.SetEase(Ease::Linear);
}

TEST_F(TweenTest, PoolIsReusedAcrossManyTweens) {
    Transform& t = NewTransform();
    int done = 0;
    for (int i = 0; i < 200; ++i) {
        tweens().Move(t, {static_cast<float>(i), 0, 0}, 0.125f).OnComplete([&] { ++done; });
        tweens().DelayedCall(0.125f, [&] { ++done; });
        Step();
    }
    Step();
    EXPECT_EQ(done, 400);
    // Two tweens are started per pass and both end in that pass's frame, so 400 tweens need just a
    // few slots. The bound is a small constant with some slack and does not grow with the number
    // of passes.
    EXPECT_LE(tweens().PoolSize(), 6u);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, EveryWayOutFreesItsSlotsForTheNextTweens) {
    Transform& t = NewTransform();
    struct Case {
        const char* way;
        std::function<void()> start;  // ends what it starts within one frame
    };
    // Each entry must leave nothing active after a single frame. They cover the separate ways a
    // tween can end, since a slot kept by one of them would make the pool grow.
    const Case cases[] = {
        {"finishing",
         [&] {
             tweens().Move(t, {1, 0, 0}, kDt);
         }},
        {"killed",
         [&] {
             tweens().Move(t, {1, 0, 0}, 1).Kill();
         }},
        {"killed with completion",
         [&] {
             tweens().Move(t, {1, 0, 0}, 1).Kill(true);
         }},
        {"killed by target",
         [&] {
             tweens().Move(t, {1, 0, 0}, 1);
             tweens().KillAll(t);
         }},
        {"a sequence finishing",
         [&] {
             tweens().NewSequence().Append(tweens().Move(t, {1, 0, 0}, kDt));
         }},
        {"killed by a callback in the stage",
         [&] {
             Tween victim = tweens().Move(t, {1, 0, 0}, 1);
             // The handle is captured by value because the local is gone when the callback runs a
             // frame later. Lambda copies are const by default, so mutable is needed to call Kill
             // on this one.
             tweens().DelayedCall(kDt, [victim]() mutable { victim.Kill(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        c.start();
        Step();
        EXPECT_EQ(tweens().ActiveCount(), 0u);
        // The size is read after the first round has ended. An equal size after the second start
        // means that no slot was added.
        const size_t pool = tweens().PoolSize();
        c.start();
        EXPECT_EQ(tweens().PoolSize(), pool) << "the slots of the ended tweens are reused";
        Step();
    }
}

TEST_F(TweenTest, KillAllAndIsTweeningByTarget) {
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    GameObject& owner = engine().scene().CreateObject("Owner");
    float v = 0;
    int completes = 0;
    tweens().Move(a, {1, 0, 0}, 1.0f).OnComplete([&] { ++completes; });
    tweens().Scale(a, 2.0f, 1.0f).OnComplete([&] { ++completes; });
    Tween onB = tweens().Move(b, {1, 0, 0}, 1.0f);
    // A tween made from a getter and a setter has no object of its own, so SetTarget is what lets
    // a lookup by owner find it.
    Tween bound = tweens().To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetTarget(owner);
    Step();
    EXPECT_TRUE(tweens().IsTweening(a));
    EXPECT_TRUE(tweens().IsTweening(owner));
    EXPECT_FALSE(tweens().IsTweening(engine().scene().CreateObject("Idle")));

    // The result is the number of tweens ended. Both tweens of a go without their on-complete, and
    // the one on b is left alone.
    EXPECT_EQ(tweens().KillAll(a), 2);
    EXPECT_FALSE(tweens().IsTweening(a));
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(onB.IsActive());

    // With completion asked for, the value jumps to its end of 1 instead of staying where the
    // first frame left it.
    EXPECT_EQ(tweens().KillAll(owner, true), 1);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_FALSE(bound.IsActive());

    // Through the current engine too.
    EXPECT_TRUE(IsTweening(b));
    EXPECT_EQ(KillTweens(b), 1);
    EXPECT_FALSE(IsTweening(b));
}

TEST_F(TweenTest, KillAllWithCompleteSparesTheTweensItsCallbacksStart) {
    // Shuffle the free slots so the follow-up reuses one that the kill has not reached yet.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) tweens().DelayedCall(0.125f, [] {});
        Step();
    }
    Transform& t = NewTransform();
    Tween followUp;
    // The follow-up animates the same transform, so a kill that goes through the slots one by one
    // could run into it. The result of 1 shows that it was neither ended nor counted.
    tweens().Scale(t, 2.0f, 1.0f).OnComplete([&] { followUp = tweens().Scale(t, 1.0f, 0.5f); });
    EXPECT_EQ(tweens().KillAll(t, true), 1);
    EXPECT_TRUE(followUp.IsActive());
    EXPECT_TRUE(tweens().IsTweening(t));
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsSilently) {
    GameObject& doomed = engine().scene().CreateObject("Doomed");
    GameObject& holder = engine().scene().CreateObject("Holder");
    int calls = 0;
    tweens().Move(doomed.transform(), {1, 0, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] {
        ++calls;
    });
    float v = 0;
    tweens()
        .To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
        .SetTarget(holder.AddComponent<FrameHook>())
        .OnComplete([&] { ++calls; });
    int survivor = 0;
    tweens().DelayedCall(1.0f, [&] { ++survivor; });
    Step();
    EXPECT_EQ(calls, 1);
    engine().scene().Destroy(doomed);
    engine().scene().Destroy(holder);
    Step(10);  // destroyed at the end of the first of these frames
    EXPECT_EQ(calls, 2) << "one more update in the frame of the destruction, then nothing";
    EXPECT_EQ(survivor, 1);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
    EXPECT_FALSE(Log::Contains("Tween"));
}

TEST_F(TweenTest, ATransformTweenKeepsItsTransformWhenTheTargetItWasGivenIsDestroyed) {
    Transform& moved = NewTransform("Moved");
    GameObject& other = engine().scene().CreateObject("Other");
    int completes = 0;
    // The target given here replaces the one used for lookups, but the tween still writes to the
    // transform from Move. Losing the given target must therefore not stop it, and it ends on time
    // after four frames.
    tweens().Move(moved, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetTarget(other).OnComplete([&] {
        ++completes;
    });
    Step();
    engine().scene().Destroy(other);
    Step(3);
    ExpectNear(moved.position(), {1, 0, 0});
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ANegativeDelayIsNoDelay) {
    float delayed = 0, plain = 0;
    tweens()
        .To([&] { return delayed; }, [&](float x) { delayed = x; }, 8.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(-0.5f);
    tweens().To([&] { return plain; }, [&](float x) { plain = x; }, 8.0f, 1.0f).SetEase(Ease::Linear);
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        Step();
        // Both tweens gain 8 * 0.125 = 1 per frame. A negative delay taken as a head start of 0.5
        // s would put the first one at 5 in the first frame.
        EXPECT_EQ(delayed, plain);
        seen.push_back(delayed);
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3}));
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensButNotUnscaledOnes) {
    Transform& world = NewTransform("World");
    Transform& ui = NewTransform("Panel");
    tweens().Scale(world, 2.0f, 0.5f).SetEase(Ease::Linear);
    int uiDone = 0;
    tweens().Scale(ui, 2.0f, 0.5f).SetEase(Ease::Linear).SetUnscaled().OnComplete([&] { ++uiDone; });
    // With a time scale of 0 the scaled tween gets no time at all, while the unscaled one takes
    // the real frame length and finishes its 0.5 s in four frames.
    engine().SetTimeScale(0);
    Step(4);
    EXPECT_FLOAT_EQ(world.localScale().x, 1);
    EXPECT_FLOAT_EQ(ui.localScale().x, 2);
    EXPECT_EQ(uiDone, 1);
    engine().SetTimeScale(0.5f);
    Step(4);
    // Four frames at half speed are 0.25 s of scaled time, half of the tween's duration, so the
    // scale is halfway from 1 to 2.
    EXPECT_FLOAT_EQ(world.localScale().x, 1.5f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndEverythingElseRuns) {
    Transform& t = NewTransform("Gun");
    int aCompletes = 0, bCompletes = 0;
    tweens()
        .Move(t, {1, 0, 0}, 0.25f)
        .OnUpdate([] { throw std::runtime_error("update boom"); })
        .OnComplete([&] { ++aCompletes; });
    tweens().DelayedCall(0.25f, [] { throw std::runtime_error("step boom"); }).OnComplete([&] {
        ++bCompletes;
    });
    Step(3);
    EXPECT_EQ(aCompletes, 1) << "a failing callback does not stop its tween";
    EXPECT_EQ(bCompletes, 1);
    // The move lasts two frames and throws in both, hence two lines. The entry names the component
    // type, the callback and the object; the delayed call, which has no target, is logged by its
    // callback name alone.
    EXPECT_EQ(CountLogLines("Transform.OnTweenUpdate on Gun: update boom"), 2);
    EXPECT_TRUE(Log::Contains("OnTweenStepComplete: step boom"));
}

TEST_F(TweenTest, ThrowingSetterOrGetterStopsItsTweenOnly) {
    int completes = 0;
    tweens()
        .FromTo(0.0f, 1.0f, 0.5f, [](float) { throw std::runtime_error("no blend shape"); })
        .OnComplete([&] { ++completes; });
    tweens()
        .To([]() -> float { throw std::runtime_error("no image"); }, [](float) {}, 1.0f, 0.5f)
        .OnComplete([&] { ++completes; });
    int others = 0;
    tweens().DelayedCall(0.5f, [&] { ++others; });
    Step(8);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(others, 1);
    // One line each although eight frames ran: the first failure ends the tween, so it neither
    // tries again nor completes. This differs from a failing callback, which leaves its tween
    // running.
    EXPECT_EQ(CountLogLines("TweenSetter: no blend shape"), 1);
    EXPECT_EQ(CountLogLines("TweenGetter: no image"), 1);
}

// The handle is taken by value, so the suspended coroutine keeps its own copy. The pointer is not
// protected that way: the int behind it must still exist when the wait ends.
Task NoteWhenDone(Tween tween, int* doneOnFrame) {
    co_await WaitForTween(tween);
    *doneOnFrame = static_cast<int>(Engine::Current().time().frameCount);
}

TEST_F(TweenTest, DelayedTaskCanWaitForATween) {
    auto& hook = engine().scene().CreateObject("Waiter").AddComponent<FrameHook>();
    int doneOnFrame = 0;
    Tween tween = tweens().DelayedCall(0.5f, [] {});
    // The task is started from the hook's frame handler in frame 1, while the tween is still
    // running, so it really has to wait.
    hook.once = [&] { hook.StartTask(NoteWhenDone(tween, &doneOnFrame)); };
    Step(8);
    // Ends in frame 4's tween stage; tasks run before tweens, so the wait is over in frame 5.
    EXPECT_EQ(doneOnFrame, 5);
}

TEST_F(TweenTest, FreeFunctionsUseTheCurrentEngine) {
    Transform& t = NewTransform();
    float weight = -1;
    TweenFromTo(0.0f, 100.0f, 1.0f, [&](float w) { weight = w; });
    TweenMove(t, {2, 0, 0}, 0.25f).SetEase(Ease::Linear);
    int fired = 0;
    TweenDelayedCall(
        0.25f, [&] { ++fired; }, 2);
    Step(4);
    // No ease was set, so the default OutQuad applies: halfway gives 0.75 of 100.
    EXPECT_FLOAT_EQ(weight, 75);
    ExpectNear(t.position(), {2, 0, 0});
    EXPECT_EQ(fired, 2);
    // Compares addresses, so the free functions must reach the very same Tweens object and not
    // just one that behaves alike.
    EXPECT_EQ(&CurrentTweens(), &tweens());
}

}  // namespace
}  // namespace engine::tween_test
