#pragma once

namespace engine {

// Easing curves: how a tween's progress (0..1 in time) maps to progress in value.
// In* start slow, Out* end slow, InOut* do both. Back and Elastic overshoot the end value on the
// way (Elastic ends on it after a few decaying swings); Bounce never passes it.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutElastic,
    OutBounce,
};

// The ease of a tween that does not name one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Value progress for time progress `t`; t is clamped to 0..1, and every curve gives 0 at 0 and 1 at 1.
float ApplyEase(Ease ease, float t);

// "OutQuad" etc., for logs and test names.
const char* EaseName(Ease ease);

}  // namespace engine
