/*
 * Turns a tween's time progress into value progress with one closed formula per curve, and gives
 * each curve's name as text. ApplyEase clamps the time first, so the formulas, OutBounce among
 * them, only work on 0..1. No state is kept, so calls may come in any order.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace engine {

namespace {

// The usual back overshoot: about 10 % past the end.
constexpr float kBack = 1.70158f;
// One elastic swing lasts 0.3 of the tween.
constexpr float kElasticPeriod = 0.3f;

float OutBounce(float t) {
    // `k` is `d` squared, so neighbouring parabolas meet at 1: at t = 1 / d the first gives k / (d
    // * d) = 1, and the second starts at 0.25 + 0.75 = 1.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

}  // namespace

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * kPi)) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InBack:
            // The bracket is negative until t is about 0.63, so the value first dips below 0.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::OutElastic:
            // The formula alone would end near 1.0005: at t = 1 a swing of 2^-10 * 0.5 is still
            // left.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t - kElasticPeriod / 4) * (2 * kPi / kElasticPeriod)) +
                   1;
        case Ease::OutBounce:
            return OutBounce(t);
    }
    // Reached only by a value outside the enum, which then acts as Linear.
    return t;
}

const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::OutBounce:
            return "OutBounce";
    }
    return "?";
}

}  // namespace engine
