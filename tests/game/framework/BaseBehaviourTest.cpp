/*
 * Tests the two ways a BaseBehaviour delays a call: TweenForDelay, which can repeat, and the
 * DelayToInvoke task. Frames are stepped by hand and each callback records the game time, which
 * the tests compare with the expected times. Both follow scaled game time, but the tween goes on
 * after its caller is destroyed while the task stops with its behaviour.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "game/framework/BaseBehaviour.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

class Caller : public BaseBehaviour {};

// 0.02 s frames make the expected times exact frame counts.
class DelayTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        caller = &scene().CreateObject("Caller").AddComponent<Caller>();
        Frames(1);
    }
    // Runs frames and records the game time of every call.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine().Frame(0.02f);
    }
    // The callback captures the fixture and not the caller, so it can still record after the
    // caller is destroyed.
    std::function<void()> Record() {
        return [this] { times.push_back(engine().time().time); };
    }
    Caller* caller = nullptr;
    std::vector<double> times;
    double start() { return engine().time().time; }
};

// Loop counts of 0 and 1 both give one call, 3 gives three, and -1 repeats without end.
struct DelayCase {
    float delay;
    int loops;
    int frames;
    std::vector<double> offsets;  // seconds after the call
};

class TweenForDelayTest : public DelayTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(TweenForDelayTest, RunsAtTheEndOfEachCycle) {
    const DelayCase& c = GetParam();
    const double t0 = start();
    caller->TweenForDelay(c.delay, Record(), c.loops);
    Run(c.frames);
    ASSERT_EQ(times.size(), c.offsets.size());
    // A call lands on a frame, so it may be off by one 0.02 s step; 0.021 allows that and little
    // more.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i] - t0, c.offsets[i], 0.021) << i;
}

// The endless case is cut off by its frame count: 126 frames are 2.52 s, just past the fifth call
// at 2.5 s.
INSTANTIATE_TEST_SUITE_P(Cases, TweenForDelayTest,
                         ::testing::Values(DelayCase{2.0f, 0, 200, {2.0}},
                                           DelayCase{0.5f, 3, 200, {0.5, 1.0, 1.5}},
                                           DelayCase{0.5f, -1, 126, {0.5, 1.0, 1.5, 2.0, 2.5}},
                                           DelayCase{1.0f, 1, 100, {1.0}}));

TEST_F(DelayTest, PausedGameTimeHoldsBothDelayedCalls) {
    caller->TweenForDelay(0.5f, Record());
    caller->StartTask(BaseBehaviour::DelayToInvoke(Record(), 0.5f));
    engine().SetTimeScale(0);
    Run(100);
    EXPECT_TRUE(times.empty());
    engine().SetTimeScale(1);
    Run(30);
    EXPECT_EQ(times.size(), 2u);
}

TEST_F(DelayTest, TheDelayedCallOutlivesItsCaller) {
    caller->TweenForDelay(0.5f, Record());
    scene().Destroy(caller->gameObject());
    Run(30);
    EXPECT_EQ(times.size(), 1u);
}

TEST_F(DelayTest, DelayToInvokeStopsWithItsBehaviour) {
    caller->StartTask(BaseBehaviour::DelayToInvoke(Record(), 0.5f));
    Run(10);
    // Only 0.2 s have passed here, and the 40 frames that follow would take the task well past its
    // 0.5 s.
    caller->SetEnabled(false);
    Run(40);
    EXPECT_TRUE(times.empty());
}

TEST_F(DelayTest, DebugVariantLogsAndLeavesTheCountAlone) {
    int loops = 2;
    // An int as the second argument selects the overload that takes no callback and logs "yeah"
    // once per loop.
    caller->TweenForDelay(0.2f, loops);
    Run(40);
    int lines = 0;
    for (const auto& line : engine::Log::Lines()) lines += line.text == "yeah";
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(loops, 2);
}

}  // namespace
}  // namespace game::test
