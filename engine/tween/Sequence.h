#pragma once
#include "engine/tween/Tween.h"

namespace engine {

// A timeline of tweens and callbacks that plays as one tween: it has its own delay, loops and
// callbacks, and killing it kills what it holds.
//
// Layout: Append puts a tween at the current end of the timeline, Join at the start time of the
// item added just before it (so they run together), Insert at a given time. A tween's place spans
// its delay and all its cycles; an endless tween inside a sequence plays one cycle. A tween belongs
// to at most one sequence and must not have started yet; the sequence itself must not have started
// either (a refused addition is logged and ignored). Tweens added to a sequence follow the
// sequence's clock (their own delay still counts, their own scaled/unscaled choice does not).
//
// Each tween reads its start value when the timeline first reaches it, so a tween placed after
// another one on the same property starts where that one ended. Restart loops replay every tween
// from its start value; a Yoyo cycle plays the timeline backwards, setting the values only (no
// callbacks of the tweens or of the timeline fire on the way back). Incremental counts as Restart.
// The timeline's clock is linear: sequences have no ease of their own.
class Sequence : public TweenSettings<Sequence> {
  public:
    Sequence() = default;

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    // Lengthens the timeline by a pause.
    Sequence& AppendInterval(float seconds);
    // A callback at the current end of the timeline, or at a given time.
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float atSeconds, TweenCallback callback);

    // A sequence is a tween too: it can be stored as one, nested in another sequence, killed.
    operator Tween() const { return Tween(owner_, index_, generation_); }

  private:
    friend class Tweens;
    Sequence(Tweens* owner, uint32_t index, uint32_t generation) : TweenSettings(owner, index, generation) {}
};

}  // namespace engine
