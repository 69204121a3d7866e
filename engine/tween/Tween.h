#pragma once
#include <cstdint>
#include <utility>

#include "engine/core/Task.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace engine {

class Object;
class Tweens;
namespace detail {
struct TweenSlot;
}

// A tween callback. It lives inside the pooled tween, so its captures must fit in 64 bytes (a
// pointer or handle or two, a std::function); a larger capture does not compile.
using TweenCallback = InlineFunction<void()>;

// How a tween of several cycles repeats.
enum class LoopType {
    Restart,      // every cycle runs from the start value to the end value
    Yoyo,         // every other cycle runs back from the end value to the start value
    Incremental,  // every cycle continues from where the previous one ended, by the same change
};

// A handle to a running tween or sequence: a small value, cheap to copy and keep. Once the tween
// has finished or been killed its slot may serve another tween, but the handle knows its
// generation, so it then reads as inactive and every call on it does nothing. A default handle is
// inactive too. A handle must not outlive the engine that made it.
class TweenControl {
  public:
    // Still running (waiting in its delay, playing, or part of a running sequence).
    bool IsActive() const;
    // Stops the tween. With `complete` it first plays on to its end at once, firing the callbacks on
    // the way as if the time had passed (an endless tween ends after its current cycle), and then
    // on-complete. Without it, nothing more is called. A sequence takes its tweens with it.
    void Kill(bool complete = false) const;
    // Length of one cycle in seconds, without the delay (for a sequence: its timeline's length).
    float Duration() const;

    friend bool operator==(const TweenControl& a, const TweenControl& b) {
        return a.owner_ == b.owner_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

  protected:
    friend class Tweens;
    TweenControl() = default;
    TweenControl(Tweens* owner, uint32_t index, uint32_t generation)
        : owner_(owner), index_(index), generation_(generation) {}
    detail::TweenSlot* Slot() const;

    void DoSetLoops(int loops, LoopType type) const;
    void DoSetDelay(float seconds) const;
    void DoSetUnscaled(bool unscaled) const;
    void DoSetTarget(const Object& target) const;
    void DoOnUpdate(TweenCallback callback) const;
    void DoOnStepComplete(TweenCallback callback) const;
    void DoOnComplete(TweenCallback callback) const;

    Tweens* owner_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// Settings shared by tweens and sequences. Each returns the handle, so calls chain. Settings are
// read when the tween starts (after its delay) or, for a tween inside a sequence, when it is added:
// configure a tween before putting it into a sequence.
template <class Self>
class TweenSettings : public TweenControl {
  public:
    // Cycles: 0 or 1 plays once, n plays n times, -1 (or below) repeats until killed.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        DoSetLoops(loops, type);
        return Me();
    }
    // Seconds to wait before the first cycle; the start value is read when it ends.
    Self& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return Me();
    }
    // Real time instead of game time: runs on while the time scale is 0.
    Self& SetUnscaled(bool unscaled = true) {
        DoSetUnscaled(unscaled);
        return Me();
    }
    // Binds the tween to an object: it stops silently once the object is destroyed, and
    // Tweens::IsTweening / KillAll find it by that object. Transform tweens are bound to their
    // transform and stay so.
    Self& SetTarget(const Object& target) {
        DoSetTarget(target);
        return Me();
    }
    // After every update that changed the value.
    Self& OnUpdate(TweenCallback callback) {
        DoOnUpdate(std::move(callback));
        return Me();
    }
    // At the end of every cycle, the last one included.
    Self& OnStepComplete(TweenCallback callback) {
        DoOnStepComplete(std::move(callback));
        return Me();
    }
    // At the end of the last cycle (never for an endless tween, unless it is killed with `complete`).
    Self& OnComplete(TweenCallback callback) {
        DoOnComplete(std::move(callback));
        return Me();
    }

  protected:
    TweenSettings() = default;
    TweenSettings(Tweens* owner, uint32_t index, uint32_t generation)
        : TweenControl(owner, index, generation) {}

  private:
    Self& Me() { return static_cast<Self&>(*this); }
};

// A tween of one value.
class Tween : public TweenSettings<Tween> {
  public:
    Tween() = default;

    // The curve of every cycle (default: out-quad).
    Tween& SetEase(Ease ease);
    // The end value counts from the start value: end = start + by (rotations: start turned by `by`;
    // paths: every point offset by the start position).
    Tween& SetRelative(bool relative = true);

  private:
    friend class Tweens;
    friend class Sequence;
    Tween(Tweens* owner, uint32_t index, uint32_t generation) : TweenSettings(owner, index, generation) {}
};

// A delayed task's wait for a tween or sequence to finish or be killed: `co_await WaitForTween(t);`.
WaitUntil WaitForTween(const TweenControl& tween);

}  // namespace engine
