/*
 * Carries out calls on a tween handle by resolving it to its pooled slot each time, then reading
 * or writing that slot. No slot pointer is kept between calls, so a handle whose tween has ended
 * finds nothing and the call has no effect. The setters only store values, which playback reads
 * later.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace engine {

detail::TweenSlot* TweenControl::Slot() const {
    return owner_ ? owner_->Live(index_, generation_) : nullptr;
}

bool TweenControl::IsActive() const {
    return Slot() != nullptr;
}

void TweenControl::Kill(bool complete) const {
    if (detail::TweenSlot* s = Slot()) owner_->Kill(*s, complete);
}

float TweenControl::Duration() const {
    const detail::TweenSlot* s = Slot();
    return s ? s->duration : 0.0f;
}

void TweenControl::DoSetLoops(int loops, LoopType type) const {
    if (detail::TweenSlot* s = Slot()) {
        // Normalised so that -1 is the one endless value: -5 is stored as -1, and 0 as 1.
        s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s->loopType = type;
    }
}

void TweenControl::DoSetDelay(float seconds) const {
    if (detail::TweenSlot* s = Slot()) s->delay = seconds > 0 ? seconds : 0;
}

void TweenControl::DoSetUnscaled(bool unscaled) const {
    if (detail::TweenSlot* s = Slot()) s->unscaled = unscaled;
}

void TweenControl::DoSetTarget(const Object& target) const {
    if (detail::TweenSlot* s = Slot()) {
        // A transform tween writes through its transform: it stays bound to it.
        if (s->transform) return;
        s->target = Ref<Object>(const_cast<Object*>(&target));
        // Kept beside the reference so that playback can tell a destroyed target from one that was
        // never set.
        s->targetIdentity = &target;
    }
}

void TweenControl::DoOnUpdate(TweenCallback callback) const {
    if (detail::TweenSlot* s = Slot()) s->onUpdate = std::move(callback);
}

void TweenControl::DoOnStepComplete(TweenCallback callback) const {
    if (detail::TweenSlot* s = Slot()) s->onStepComplete = std::move(callback);
}

void TweenControl::DoOnComplete(TweenCallback callback) const {
    if (detail::TweenSlot* s = Slot()) s->onComplete = std::move(callback);
}

Tween& Tween::SetEase(Ease ease) {
    // Timelines play linearly and read no ease, yet a Sequence converts to a Tween and can get
    // here.
    if (detail::TweenSlot* s = Slot(); s && s->blend != detail::TweenBlend::Timeline) s->ease = ease;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (detail::TweenSlot* s = Slot()) s->relative = relative;
    return *this;
}

WaitUntil WaitForTween(const TweenControl& tween) {
    // The handle is captured by value, so the wait does not depend on the caller's variable.
    return WaitUntil{[tween] { return !tween.IsActive(); }};
}

}  // namespace engine
