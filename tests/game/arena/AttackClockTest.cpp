#include <gtest/gtest.h>

#include <vector>

#include "game/arena/AICtrl.h"
#include "game/framework/GameManager.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

// The shared attack clock with the attack itself replaced by a note of the frame it came on.
class CountingWorker : public AICtrl {
  public:
    std::vector<long long> frames;
    void Attack() override { frames.push_back(engine::Engine::Current().time().frameCount); }
};

struct ClockCase {
    const char* name;
    float interval;
    float frame;
    std::vector<long long> attacks;  // the first four attack frames
};

class AttackClockTest : public GameTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(AttackClockTest, AttacksOnTheExpectedFrames) {
    const ClockCase& c = GetParam();
    scene().CreateObject("GameManager").AddComponent<GameManager>().IntervalTime = c.interval;
    auto& worker = scene().CreateObject("Worker").AddComponent<CountingWorker>();
    Frames(static_cast<int>(c.attacks.back()), c.frame);
    EXPECT_EQ(worker.frames, c.attacks);
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, AttackClockTest,
    ::testing::Values(
        // The second frame, then every 1 s plus the one to two frames the clock needs to run out.
        ClockCase{"OneSecondQuarterFrames", 1.0f, 0.25f, {2, 8, 14, 20}},
        ClockCase{"ZeroEverySecondFrame", 0.0f, 1.0f / 60, {2, 4, 6, 8}},
        ClockCase{"NegativeEveryFrame", -1.0f, 1.0f / 60, {2, 3, 4, 5}}),
    [](const auto& info) { return info.param.name; });

TEST_F(GameTest, AttackClockWithoutAGameManagerStopsAtItsFirstAttack) {
    auto& worker = scene().CreateObject("Worker").AddComponent<CountingWorker>();
    Frames(3);
    EXPECT_TRUE(worker.frames.empty());
    bool logged = false;
    for (const auto& line : engine::Log::Lines()) logged = logged || line.level == engine::Log::Level::Error;
    EXPECT_TRUE(logged) << "the stopped handler is logged";
}

}  // namespace
}  // namespace game::test
