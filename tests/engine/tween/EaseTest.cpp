/*
 * Checks ApplyEase against known curve values, then against properties that hold over a whole
 * curve. The table covers chosen points, and the loops cover the end points, the clamping of time,
 * the overshoot of the elastic curve and the upper limit of the bounce.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/Ease.h"

namespace engine::tween_test {
namespace {

// One point on a curve. For InOutQuad, t 0.25 gives 2 * 0.25^2 = 0.125, and t 0.75 mirrors it as 1
// - 2 * 0.25^2 = 0.875.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Expected values worked out from the curves' closed forms.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.25f, 0.25f},        {Ease::InSine, 0.5f, 0.2928932f},  // 1 - cos(pi/4)
    {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},        {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InBack, 0.5f, -0.0876975f},    // dips below the start first
    {Ease::OutBack, 0.5f, 1.0876975f},    // passes the end on the way
    {Ease::OutElastic, 0.5f, 1.015625f},  // 1 + 2^-5 sin(17 pi / 6)
    {Ease::OutBounce, 0.5f, 0.765625f},
};

TEST(Ease, ValuesAtChosenPoints) {
    for (const EaseCase& c : kEaseCases)
        EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
    // Walks the enum by number, so it relies on values without gaps from 0 and on OutBounce being
    // the last. A curve added after OutBounce would not be visited.
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        const Ease ease = static_cast<Ease>(i);
        EXPECT_NEAR(ApplyEase(ease, 0), 0, 1e-6f) << EaseName(ease);
        EXPECT_NEAR(ApplyEase(ease, 1), 1, 1e-6f) << EaseName(ease);
        EXPECT_NEAR(ApplyEase(ease, -3), 0, 1e-6f) << EaseName(ease);
        EXPECT_NEAR(ApplyEase(ease, 7), 1, 1e-6f) << EaseName(ease);
    }
}

TEST(Ease, OutElasticOvershootsAndSettles) {
    float peak = 0;
    // Samples 101 points, since the highest one lies between the ends: it comes early, near t
    // 0.13, at about 1.37.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, ApplyEase(Ease::OutElastic, i / 100.0f));
    EXPECT_GT(peak, 1.3f);
    EXPECT_NEAR(ApplyEase(Ease::OutElastic, 0.95f), 1, 0.01f);
}

TEST(Ease, OutBounceNeverPassesTheEnd) {
    // The curve touches 1 at every bounce, so the small margin is there for float rounding at
    // those points.
    for (int i = 0; i <= 100; ++i) EXPECT_LE(ApplyEase(Ease::OutBounce, i / 100.0f), 1.0f + 1e-6f);
}

}  // namespace
}  // namespace engine::tween_test
