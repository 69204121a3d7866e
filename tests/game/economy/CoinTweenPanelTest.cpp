/*
 * Builds a small canvas with a coin panel by hand and checks how an amount is split over flying
 * coins, when and where they land, and how idle coins are reused. Build listens to onReceivedCoin,
 * so an arrival leaves its share and its time in two vectors, which the tests read after running
 * frames. Tests that loop over cases call SetUp and Build again for each case, and those that
 * record shares clear them in between, as the vectors belong to the fixture. Random control points
 * are sampled against their bounds, and the curve functions are checked without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/Bezier.h"
#include "game/economy/CoinTweenPanel.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

using engine::Vector3;

// An overlay canvas holding a coin panel (with `stock` idle coins beneath "Coins") and a target.
class CoinTweenPanelTest : public GameTest {
  protected:
    void Build(int stock = 0, engine::RenderMode mode = engine::RenderMode::ScreenSpaceOverlay) {
        auto& coin = scene().CreateTemplate("FlyingCoin");
        coin.AddComponent<engine::RectTransform>();
        coin.AddComponent<engine::Image>();
        coin.AddComponent<CoinTween>();
        coin.SetActive(false);

        auto& ui = scene().CreateObject("UI");
        ui.AddComponent<engine::Canvas>().renderMode = mode;
        ui.AddComponent<engine::RectTransform>();
        auto& panelObject = scene().CreateObject("CoinTweenPanel", &ui.transform());
        panelObject.AddComponent<engine::RectTransform>();
        // Nothing here assigns the panel's control point, temporary rectangle or coin parent, so
        // it has to find them itself, and these children must exist before the component is added.
        for (const char* child : {"Coins", "BezierControlPoint", "TempRect"})
            scene().CreateObject(child, &panelObject.transform()).AddComponent<engine::RectTransform>();
        for (int i = 0; i < stock; ++i) {
            auto& idle = scene().CreateObject("Coin", panelObject.transform().Find("Coins"));
            idle.AddComponent<engine::RectTransform>();
            idle.AddComponent<engine::Image>();
            idle.AddComponent<CoinTween>();
            // Inactive is what marks a coin as idle, and thus free to be handed out.
            idle.SetActive(false);
        }
        panel_ = &panelObject.AddComponent<CoinTweenPanel>();
        panel_->coinTweenTemplate = &coin;
        target_ = &scene().CreateObject("Counter", &ui.transform()).transform();
        target_->SetPosition({540, 1800, 0});
        panelObject.transform().Find("BezierControlPoint")->SetPosition({300, 900, 0});
        // One frame passes before the listener is added and before a test launches coins, so the
        // panel has had time to start.
        Frames(1);
        panel_->onReceivedCoin.AddListener([this](int32_t share) {
            shares_.push_back(share);
            arrivalTimes_.push_back(engine().time().time);
        });
    }
    // A coin that has landed but is still popping and fading is active too, so it counts as busy
    // after its share was reported.
    int Busy() const {
        int busy = 0;
        for (const auto& coin : panel_->coinTweens) busy += coin->gameObject().activeSelf() ? 1 : 0;
        return busy;
    }
    // Runs frames until every coin is idle again (or a limit).
    void RunOut(float dt = 1.0f / 60) {
        // The limit keeps a coin that never becomes idle from hanging the run. Reaching it is no
        // failure in itself, so the caller's own checks have to notice.
        for (int i = 0; i < 2000 && Busy() > 0; ++i) Frames(1, dt);
    }
    int Total() const { return std::accumulate(shares_.begin(), shares_.end(), 0); }

    CoinTweenPanel* panel_ = nullptr;
    engine::Transform* target_ = nullptr;
    std::vector<int32_t> shares_;
    std::vector<double> arrivalTimes_;
};

TEST_F(CoinTweenPanelTest, AShowerSplitsItsAmountOverTwentyCoinsAndTheLastCarriesTheRest) {
    struct Case {
        float amount;
        int32_t each;
        int32_t last;
        int32_t total;
    };
    // The amount is cut to whole units and divided by 20 towards zero, and the last coin takes
    // what is left: 45 gives 19 coins of 2, which is 38, and a last one of 7. For 3.9 the shares
    // are 0 and the last is 3, and -45 mirrors 45.
    for (Case c : {Case{45, 2, 7, 45}, Case{10, 0, 10, 10}, Case{3.9f, 0, 3, 3}, Case{-45, -2, -7, -45}}) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount);
        // Each case gets a panel of its own with an empty stock, and Build points panel_ and
        // target_ to the new objects.
        SetUp();
        Build();
        int completions = 0;
        int32_t seenWhenDone = 0;
        panel_->ShowCoins(Vector3(100, 100, 0), *target_, c.amount, 1, [&] {
            ++completions;
            seenWhenDone = Total();
        });
        RunOut();
        ASSERT_EQ(shares_.size(), 20u);  // every arrival is reported, a share of 0 too
        for (size_t i = 0; i + 1 < shares_.size(); ++i) EXPECT_EQ(shares_[i], c.each);
        EXPECT_EQ(shares_.back(), c.last);  // coin 0 flies slowest and arrives last
        EXPECT_EQ(Total(), c.total);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(seenWhenDone, c.total);  // the caller hears of the end after the last share
        shares_.clear();
    }
}

TEST_F(CoinTweenPanelTest, ArrivalsComeAtTheirTimesWithinOneFrameAtAnyFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        SetUp();
        Build();
        const double start = engine().time().time;
        panel_->ShowCoins(Vector3(100, 100, 0), *target_, 20, 1);
        RunOut(dt);
        ASSERT_EQ(arrivalTimes_.size(), 20u);
        // Coin i flies at speed 1 + 0.1 * i, so coin 19 needs 1 / 2.9, about 0.345 seconds, and
        // coin 0 a full second. An arrival shows only at a frame, up to one dt late: at 30 frames
        // a second coin 0 lands between 1.0 and about 1.033. The 1e-4 absorbs rounding in the
        // summed time.
        const double first = arrivalTimes_.front() - start, last = arrivalTimes_.back() - start;
        EXPECT_GE(first, 1.0 / 2.9 - 1e-4);  // coin 19, at speed 2.9
        EXPECT_LT(first, 1.0 / 2.9 + dt + 1e-4);
        EXPECT_GE(last, 1.0 - 1e-4);  // coin 0, at speed 1
        EXPECT_LT(last, 1.0 + dt + 1e-4);
        arrivalTimes_.clear();
        shares_.clear();
    }
}

TEST_F(CoinTweenPanelTest, TheStockReusesIdleCoinsFirstAndOnlyGrows) {
    Build(5);
    std::vector<CoinTween*> idle;
    for (const auto& coin : panel_->coinTweens) idle.push_back(coin.get());
    ASSERT_EQ(idle.size(), 5u);
    const auto& taken = panel_->GetTweenList(20);
    ASSERT_EQ(taken.size(), 20u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(taken[i].get(), idle[i]);  // reused, in stock order
    EXPECT_EQ(panel_->coinTweens.size(), 20u);                          // 15 cloned
    for (size_t i = 5; i < 20; ++i) EXPECT_EQ(taken[i]->transform().parent(), panel_->tweenParentTrans.get());

    // Two showers at once need forty; once all are idle again a third needs no new coin.
    panel_->ShowCoins(Vector3(0, 0, 0), *target_, 20, 1);
    // GetTweenList left its twenty coins idle, so the first shower takes those and only this one
    // clones, 20 + 20 = 40. No frame runs between the two, so a launched coin must count as busy
    // at once.
    panel_->ShowCoins(Vector3(0, 0, 0), *target_, 20, 1);
    EXPECT_EQ(panel_->coinTweens.size(), 40u);
    RunOut();
    panel_->ShowCoins(Vector3(0, 0, 0), *target_, 20, 1);
    EXPECT_EQ(panel_->coinTweens.size(), 40u);
    EXPECT_EQ(Busy(), 20);
}

TEST_F(CoinTweenPanelTest, EachCoinStartsOnTheStartPointAndEndsNextToAMovingTarget) {
    Build();
    // Type 0 adds no random spread to the control point, so the path is the same in every run.
    panel_->ShowSingleCoin(Vector3(100, 200, 0), *target_, 1, 0, 1.0f, nullptr, 1.0f);
    CoinTween& coin = *panel_->coinTweens.front();
    Frames(1);
    EXPECT_EQ(coin.transform().position(), Vector3(100, 200, 0));
    target_->SetPosition({900, 300, 0});  // the curve ends where the target is now
    int frames = 1;
    for (; shares_.empty() && frames < 100; ++frames) Frames(1);
    EXPECT_LE(frames, 61);
    ASSERT_EQ(shares_.size(), 1u);
    const Vector3 landed = coin.transform().position();
    // A quadratic curve with its control point at (300, 900) ends at a speed of 2 * 849, about
    // 1697 units a second. That is some 28 units in a sixtieth of a second, so 40 admits a stop
    // one frame short of the target.
    EXPECT_LT(glm::distance(landed, Vector3(900, 300, 0)), 40.0f);
    EXPECT_NE(landed, Vector3(900, 300, 0));  // placed before the timer advances: next to it, never on it
    // It pops and fades there, then is idle again.
    Frames(9);
    EXPECT_GT(coin.transform().localScale().x, 1.0f);
    // The share has long been reported, yet the coin must stay active during the pop, or another
    // shower could take it away too early. It is idle 21 frames after landing.
    EXPECT_TRUE(coin.gameObject().activeSelf());
    Frames(12);
    EXPECT_FALSE(coin.gameObject().activeSelf());
}

TEST_F(CoinTweenPanelTest, AFlightTimeOfZeroOrLessArrivesInTheFirstFrame) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(testing::Message() << "duration " << duration);
        SetUp();
        Build();
        int completions = 0;
        // The callback must still run exactly once and the shares still add up to 45, although all
        // twenty coins arrive in the same frame.
        panel_->ShowCoins(
            Vector3(100, 100, 0), *target_, 45, 1, [&] { ++completions; }, duration);
        Frames(1);
        EXPECT_EQ(shares_.size(), 20u);
        EXPECT_EQ(Total(), 45);
        EXPECT_EQ(completions, 1);
        // Coins are placed before their timer advances, so without a flight time they are still on
        // the start point when they land.
        for (const auto& coin : panel_->coinTweens)
            EXPECT_EQ(coin->transform().position(), Vector3(100, 100, 0));
        RunOut();
        EXPECT_EQ(Busy(), 0);  // popped, faded and idle again
        panel_->ShowCoins(Vector3(100, 100, 0), *target_, 45, 1, nullptr, duration);
        // Had any coin stayed active after its instant arrival, the stock would have to grow
        // beyond 20 here.
        EXPECT_EQ(panel_->coinTweens.size(), 20u);  // handed out again, no new coins
        shares_.clear();
    }
}

TEST_F(CoinTweenPanelTest, SingleCoinsFlyAtTheirSpeedAndReportWholeUnits) {
    Build();
    const double start = engine().time().time;
    panel_->ShowSingleCoin(Vector3(0, 0, 0), *target_, 5, 0, 2.0f, nullptr, 1.0f);
    RunOut();
    ASSERT_EQ(arrivalTimes_.size(), 1u);
    // The flight time is the duration divided by the speed: 1 second at speed 2 takes 0.5, with up
    // to one frame on top.
    EXPECT_NEAR(arrivalTimes_[0] - start, 0.5, 1.0 / 60 + 1e-4);
    EXPECT_EQ(shares_, std::vector<int32_t>{5});

    // The anchored form starts on TempRect placed at the anchored position.
    shares_.clear();
    CoinTween& coin = panel_->ShowSingleCoin(engine::Vector2(-100, 50), *target_, 300.7f, 0, 2.0f);
    // The start point is fixed at launch, before any frame has run, so moving TempRect for a later
    // coin does not shift this one.
    EXPECT_EQ(coin.startPos, panel_->tempRect->transform().position());
    EXPECT_EQ(panel_->tempRect->anchoredPosition(), engine::Vector2(-100, 50));
    RunOut();
    // The fraction is cut off and not rounded: 300.7 is reported as 300.
    EXPECT_EQ(shares_, std::vector<int32_t>{300});
}

TEST_F(CoinTweenPanelTest, AnAmountBeyondWholeThirtyTwoBitUnitsIsRefusedBeforeAnyCoinFlies) {
    Build(3);
    // The largest 32-bit integer is 2147483647, and converting a float beyond that range, or a
    // NaN, to an integer is undefined in C++. NaN compares false with both bounds, so a check that
    // only asks whether the amount is too large or too small would let it through.
    for (float amount : {3e9f, -3e9f, NAN, INFINITY}) {
        EXPECT_THROW(panel_->ShowCoins(Vector3(0, 0, 0), *target_, amount, 1), std::invalid_argument);
        EXPECT_THROW(panel_->ShowSingleCoin(engine::Vector2(0, 0), *target_, amount, 0, 1),
                     std::invalid_argument);
    }
    // The refusal comes before the stock is touched: the three idle coins are neither launched nor
    // joined by clones, even after eight refused calls.
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(panel_->coinTweens.size(), 3u);
}

TEST_F(CoinTweenPanelTest, ControlPointsSpreadByTypeInCanvasUnits) {
    struct Case {
        engine::RenderMode mode;
        int type;
        float xMin, xMax, yMin, yMax;
        bool whole;  // x drawn as an integer
    };
    using M = engine::RenderMode;
    // Types outside 1 to 5 leave the control point where it is. The others move it in steps of
    // 100, or of 1 in camera mode, where type 5 spans -5 to 7 in place of -500 to 700. Only type 1
    // draws x as a real number.
    for (Case c :
         {Case{M::ScreenSpaceOverlay, 0, 0, 0, 0, 0, true}, Case{M::ScreenSpaceOverlay, 6, 0, 0, 0, 0, true},
          Case{M::ScreenSpaceOverlay, -1, 0, 0, 0, 0, true},
          Case{M::ScreenSpaceOverlay, 1, -150, 150, -200, -100, false},
          Case{M::ScreenSpaceOverlay, 2, -200, 300, -300, -100, true},
          Case{M::ScreenSpaceOverlay, 3, -500, 600, -300, 200, true},
          Case{M::ScreenSpaceOverlay, 4, -500, 600, -300, -100, true},
          Case{M::ScreenSpaceOverlay, 5, -500, 700, -800, -100, true},
          Case{M::WorldSpace, 5, -500, 700, -800, -100, true},
          Case{M::ScreenSpaceCamera, 5, -5, 7, -8, -1, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " type " << c.type);
        SetUp();
        Build(0, c.mode);
        const Vector3 base = panel_->bezierControlPoint->position();
        const float unit = c.mode == M::ScreenSpaceCamera ? 1.0f : 100.0f;
        float xLow = 1e9f, xHigh = -1e9f, yLow = 1e9f, yHigh = -1e9f;
        // The draws are random, so there must be enough to meet both ends. Type 5 has 13 whole
        // steps for x, and if they are equally likely, 400 draws miss a given end with a chance of
        // (12/13)^400, about 1e-14.
        for (int i = 0; i < 400; ++i) {
            const Vector3 offset = panel_->GetBezierPosByType(c.type) - base;
            EXPECT_EQ(offset.z, 0.0f);
            // A remainder of 0 shows that the offset is a whole number of steps. The sign is
            // dropped first, as bounds lie on both sides of 0.
            if (c.whole) EXPECT_FLOAT_EQ(std::fmod(std::abs(offset.x), unit), 0.0f);
            EXPECT_FLOAT_EQ(std::fmod(std::abs(offset.y), unit), 0.0f);
            xLow = std::min(xLow, offset.x), xHigh = std::max(xHigh, offset.x);
            yLow = std::min(yLow, offset.y), yHigh = std::max(yHigh, offset.y);
        }
        // Every bound is reached and none passed (a real x only comes near its bounds).
        const float slack = c.whole ? 1e-3f : 10.0f;
        EXPECT_NEAR(xLow, c.xMin, slack);
        EXPECT_NEAR(xHigh, c.xMax, slack);
        EXPECT_GE(xLow, c.xMin - 1e-3f);
        EXPECT_LE(xHigh, c.xMax + 1e-3f);
        EXPECT_NEAR(yLow, c.yMin, 1e-3f);
        EXPECT_NEAR(yHigh, c.yMax, 1e-3f);
    }
}

TEST(BezierTest, SampledPathsLeaveOutTheStartAndEndOnTheEnd) {
    const Vector3 p0(0, 0, 0), p1(10, 20, 0), p2(30, -5, 7), p3(-4, 8, 1);
    const auto path = Bezier::Bezier2Path(p0, p1, p2);
    ASSERT_EQ(path.size(), 15u);
    // The fifteen samples lie at 1/15, 2/15 and so on up to 1, so the first is already one step
    // along the curve, and the last must equal the end point exactly.
    EXPECT_EQ(path.front(), Bezier::Bezier2(p0, p1, p2, 1.0f / 15));
    EXPECT_EQ(path.back(), p2);
    const auto cubic = Bezier::Bezier3Path(p0, p1, p2, p3);
    ASSERT_EQ(cubic.size(), 15u);
    EXPECT_EQ(cubic.back(), p3);
    // The curves themselves: the midpoints by hand.
    EXPECT_EQ(Bezier::Bezier2(p0, p1, p2, 0.5f), 0.25f * p0 + 0.5f * p1 + 0.25f * p2);
    // At 0.5 the weights are 1/4, 1/2, 1/4 and 1/8, 3/8, 3/8, 1/8, each set adding up to 1. Floats
    // hold these fractions and the small whole coordinates exactly, which is why plain equality
    // works.
    EXPECT_EQ(Bezier::Bezier3(p0, p1, p2, p3, 0.5f), 0.125f * p0 + 0.375f * p1 + 0.375f * p2 + 0.125f * p3);
}

}  // namespace
}  // namespace game::test
