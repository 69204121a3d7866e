/*
 * Builds a sequence's timeline by looking up its slot on each call and passing tweens and
 * callbacks to the owning Tweens, while a stale handle skips the work and still returns itself for
 * chaining.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace engine {

Sequence& Sequence::Append(const Tween& tween) {
    if (detail::TweenSlot* s = Slot()) owner_->AddToSequence(*s, index_, tween, Tweens::Place::Append, 0);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (detail::TweenSlot* s = Slot()) owner_->AddToSequence(*s, index_, tween, Tweens::Place::Join, 0);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (detail::TweenSlot* s = Slot())
        owner_->AddToSequence(*s, index_, tween, Tweens::Place::Insert, atSeconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    detail::TweenSlot* s = Slot();
    if (!s) return *this;
    if (s->started) {
        Log::Warning("Sequence: interval not added, the sequence has already started");
        return *this;
    }
    // Set before the length grows, so a Join that follows starts together with the pause: at
    // length 2, a pause of 1 gives lastStart 2 and duration 3.
    s->lastStart = s->duration;
    if (seconds > 0) s->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    // The time is fixed at this call; later appends do not move the callback.
    if (detail::TweenSlot* s = Slot()) owner_->AddCallback(*s, s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback callback) {
    if (detail::TweenSlot* s = Slot()) owner_->AddCallback(*s, atSeconds, std::move(callback));
    return *this;
}

}  // namespace engine
