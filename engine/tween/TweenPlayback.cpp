// How a tween moves through time: cycles, values, timelines, callbacks.
#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/ObjectCast.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {

using detail::kNoSlot;
using detail::TweenAccess;
using detail::TweenBlend;

namespace {

// Summed frame deltas land a hair short of a cycle's end; this keeps that cycle from ending a frame late.
constexpr double kEpsilon = 1e-6;

using QuatValue = TweenValue<Quaternion>;

Vector3 Xyz(const Vector4& v) {
    return {v.x, v.y, v.z};
}
Vector4 Pack3(const Vector3& v) {
    return TweenValue<Vector3>::Pack(v);
}

// `q` applied `times` times.
Quaternion Power(const Quaternion& q, int64_t times) {
    const Quaternion n = glm::normalize(q);
    const float angle = glm::angle(n);
    if (angle < 1e-6f) return kIdentity;
    return glm::angleAxis(angle * static_cast<float>(times), glm::axis(n));
}

const Component* Where(const detail::TweenSlot& s) {
    return ObjectCast<const Component>(s.target.get());
}

// An endless tween counts as one cycle here, which gives Seek a finite span to clamp to.
int CycleCount(const detail::TweenSlot& s) {
    return s.loops < 0 ? 1 : std::max(1, s.loops);
}

// Beyond this a cycle count is no longer exact in a double.
constexpr double kMostCycles = 9007199254740992.0;  // 2^53

// The cycles over at `t`, counted as Advance's loop counts them: a cycle is over once t + kEpsilon
// reaches its end.
int64_t CyclesOver(double t, double duration) {
    const double estimate = std::floor((t + kEpsilon) / duration);
    if (!(estimate < kMostCycles)) return static_cast<int64_t>(kMostCycles);
    int64_t n = estimate > 0 ? static_cast<int64_t>(estimate) : 0;
    // The division may round either way by a cycle.
    while (n > 0 && t + kEpsilon < static_cast<double>(n) * duration) --n;
    while (t + kEpsilon >= static_cast<double>(n + 1) * duration) ++n;
    return n;
}

// Nothing but the value sees a cycle end: no step callback, no timeline whose items fire.
bool CyclesUnwatched(const detail::TweenSlot& s) {
    return !s.onStepComplete && s.blend != detail::TweenBlend::Timeline;
}

// Goes on to the last of `due` cycles at once when nothing watches the ones before it end: each
// would only write a value the next one overwrites.
void PassOver(detail::TweenSlot& s, int64_t due) {
    if (!CyclesUnwatched(s)) return;
    if (s.loops >= 0) due = std::min<int64_t>(due, s.loops);
    s.completed = std::max(s.completed, due - 1);
}

}  // namespace

// Callers go on using `s` after the callback returns, so the slot must stay at its address even
// when the callback creates or kills tweens.
void Tweens::Fire(Slot& s, TweenCallback& callback, const char* handler) {
    if (!callback) return;
    // Run a moved-out copy: the callback may replace itself, or re-enter this tween, while it runs.
    TweenCallback running = std::move(callback);
    Guard(handler, Where(s), [&] { running(); });
    // Put back for the next firing, unless the callback installed a replacement.
    if (!callback) callback = std::move(running);
}

void Tweens::Advance(Slot& s, double time) {
    if (!Running(s)) return;
    if (s.targetIdentity && !s.target) {
        // The object it animates is gone: stop without a word.
        MarkDead(s);
        return;
    }
    s.elapsed = time;
    if (time + kEpsilon < s.delay) return;
    if (!s.started && !Start(s)) return;
    const double t = std::max(0.0, time - s.delay);
    if (s.duration <= 0) {
        // No time to spread cycles over: a finite tween does all of them now, an endless one one per update.
        if (s.loops < 0) {
            FinishCycle(s);
        } else {
            PassOver(s, s.loops);
            while (FinishCycle(s)) {
            }
        }
        return;
    }
    const double duration = s.duration;
    bool ended = false;
    while (t + kEpsilon >= static_cast<double>(s.completed + 1) * duration) {
        PassOver(s, CyclesOver(t, duration));
        if (!FinishCycle(s)) return;
        ended = true;
        // Passed over to the last cycle due (or as far as a count goes): nothing more ends now.
        if (CyclesUnwatched(s)) break;
    }
    const double local = t - static_cast<double>(s.completed) * duration;
    // Right on a cycle boundary the end value just written stays for this frame.
    if (ended && local <= kEpsilon) return;
    Apply(s, s.completed, std::min(1.0, local / duration), false);
    if (!Running(s)) return;
    Fire(s, s.onUpdate, "OnTweenUpdate");
}

bool Tweens::Start(Slot& s) {
    // Rewind leaves this flag set, so a replay keeps the first start value and a relative end is
    // not added twice.
    s.started = true;
    Transform* t = s.transform;
    switch (s.access) {
        case TweenAccess::Own:
        case TweenAccess::Timeline:
            break;
        case TweenAccess::Custom:
            // A start value given beforehand wins over the getter.
            if (!s.hasFrom && s.getter) {
                Vector4 read{0, 0, 0, 0};
                // If the read fails the tween ends here, rather than animating from zeros.
                if (!Guard("TweenGetter", Where(s), [&] { read = s.getter(); })) {
                    MarkDead(s);
                    return false;
                }
                s.from = read;
            }
            break;
        case TweenAccess::Position:
            s.from = Pack3(t->position());
            break;
        case TweenAccess::LocalPosition:
            s.from = Pack3(t->localPosition());
            break;
        case TweenAccess::PositionAxis:
            // Single-axis tweens keep their number in x, where Write picks it up again.
            s.from = {t->position()[s.axis], 0, 0, 0};
            break;
        case TweenAccess::LocalPositionAxis:
            s.from = {t->localPosition()[s.axis], 0, 0, 0};
            break;
        case TweenAccess::Rotation:
            s.from = QuatValue::Pack(t->rotation());
            break;
        case TweenAccess::LocalRotation:
            s.from = QuatValue::Pack(t->localRotation());
            break;
        case TweenAccess::EulerAngles:
            s.from = Pack3(t->eulerAngles());
            break;
        case TweenAccess::LocalEulerAngles:
            s.from = Pack3(t->localEulerAngles());
            break;
        case TweenAccess::LocalScale:
            s.from = Pack3(t->localScale());
            break;
    }
    if (s.relative) {
        // Makes the end absolute: from 5 by 3 gives 8. Rotations multiply on the right, so the
        // turn is about the object's own axes.
        if (s.blend == TweenBlend::Lerp) s.to = s.from + s.to;
        if (s.blend == TweenBlend::Slerp)
            s.to = QuatValue::Pack(glm::normalize(QuatValue::Unpack(s.from) * QuatValue::Unpack(s.to)));
        if (s.blend == TweenBlend::Path)
            for (Vector3& p : s.waypoints) p += Xyz(s.from);
    }
    // Must follow the offset above, because the route is measured from the final waypoints.
    if (s.blend == TweenBlend::Path) s.route.Build(Xyz(s.from), s.waypoints, s.pathType, s.resolution);
    return true;
}

// Writes the cycle's end value, then fires on-update and on-step-complete, and on-complete after
// the last cycle. Returns true only when another cycle follows. A callback may kill the tween, so
// its state is checked again after each one.
bool Tweens::FinishCycle(Slot& s) {
    Apply(s, s.completed, 1.0, false);
    if (!Running(s)) return false;
    Fire(s, s.onUpdate, "OnTweenUpdate");
    if (!Running(s)) return false;
    s.completed += 1;
    // The test for `loops >= 0` matters: -1 would otherwise count as reached after the first
    // cycle.
    const bool last = s.forceLast || (s.loops >= 0 && s.completed >= s.loops);
    if (last) {
        s.finished = true;
        s.completing = true;
    }
    Fire(s, s.onStepComplete, "OnTweenStepComplete");
    if (!last) {
        if (!Running(s)) return false;
        Rewind(s);
        return true;
    }
    s.completing = false;
    // A kill without completion from the step callback cancels on-complete.
    if (s.dead) return false;
    // A finished top-level tween is over before its on-complete runs, so that callback sees it
    // inactive and may start a new tween on the same target. A tween in a sequence stays: it may replay.
    if (s.parent == kNoSlot) MarkDead(s);
    // Relies on MarkDead leaving the slot's callbacks in place.
    Fire(s, s.onComplete, "OnTweenComplete");
    return false;
}

void Tweens::Apply(Slot& s, int64_t cycle, double fraction, bool seek) {
    if (s.blend == TweenBlend::Timeline) {
        ApplyTimeline(s, cycle, fraction, seek);
        return;
    }
    float f = static_cast<float>(fraction);
    if (s.loopType == LoopType::Yoyo && cycle % 2 == 1) f = 1 - f;
    const float e = ApplyEase(s.ease, f);
    const int64_t step = s.loopType == LoopType::Incremental ? cycle : 0;
    Vector4 v;
    switch (s.blend) {
        case TweenBlend::Lerp:
            v = s.from + (s.to - s.from) * (static_cast<float>(step) + e);
            break;
        case TweenBlend::Slerp: {
            Quaternion a = QuatValue::Unpack(s.from);
            Quaternion b = QuatValue::Unpack(s.to);
            if (step > 0) {
                const Quaternion change = glm::inverse(a) * b;
                a = glm::normalize(a * Power(change, step));
                b = glm::normalize(a * change);
            }
            v = QuatValue::Pack(glm::normalize(glm::slerp(a, b, e)));
            break;
        }
        case TweenBlend::Path: {
            Vector3 p = s.route.PointAt(e);
            const auto& corners = s.route.Corners();
            if (step > 0 && !corners.empty())
                p += (corners.back() - corners.front()) * static_cast<float>(step);
            v = Pack3(p);
            break;
        }
        case TweenBlend::Timeline:
            return;
    }
    Write(s, v);
}

void Tweens::Write(Slot& s, const Vector4& v) {
    s.value = v;
    if (s.access == TweenAccess::Own) return;
    if (s.access == TweenAccess::Custom) {
        if (s.setter && !Guard("TweenSetter", Where(s), [&] { s.setter(v); })) MarkDead(s);
        return;
    }
    // Seek gets here without the target check in Advance, so this must come before the transform
    // is used.
    if (!s.target) {
        MarkDead(s);
        return;
    }
    Transform& t = *s.transform;
    switch (s.access) {
        case TweenAccess::Position:
            t.SetPosition(Xyz(v));
            break;
        case TweenAccess::LocalPosition:
            t.SetLocalPosition(Xyz(v));
            break;
        case TweenAccess::PositionAxis: {
            // The other axes are read afresh on every write, so separate tweens can drive x and y
            // of one transform.
            Vector3 p = t.position();
            p[s.axis] = v.x;
            t.SetPosition(p);
            break;
        }
        case TweenAccess::LocalPositionAxis: {
            Vector3 p = t.localPosition();
            p[s.axis] = v.x;
            t.SetLocalPosition(p);
            break;
        }
        case TweenAccess::Rotation:
            t.SetRotation(QuatValue::Unpack(v));
            break;
        case TweenAccess::LocalRotation:
            t.SetLocalRotation(QuatValue::Unpack(v));
            break;
        case TweenAccess::EulerAngles:
            t.SetEulerAngles(Xyz(v));
            break;
        case TweenAccess::LocalEulerAngles:
            t.SetLocalEulerAngles(Xyz(v));
            break;
        case TweenAccess::LocalScale:
            t.SetLocalScale(Xyz(v));
            break;
        case TweenAccess::Own:
        case TweenAccess::Custom:
        case TweenAccess::Timeline:
            break;
    }
}

void Tweens::ApplyTimeline(Slot& s, int64_t cycle, double fraction, bool seek) {
    const bool backwards = s.loopType == LoopType::Yoyo && cycle % 2 == 1;
    const double position = (backwards ? 1 - fraction : fraction) * s.duration;
    if (backwards || seek) {
        // Values only: nothing fires while a timeline is set or played backwards.
        for (const detail::SequenceItem& item : s.items)
            if (item.child != kNoSlot) Seek(slots_[item.child], position - item.time);
        return;
    }
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        detail::SequenceItem& item = s.items[i];
        if (item.time > position + kEpsilon) break;
        if (item.child != kNoSlot) {
            Advance(slots_[item.child], position - item.time);
        } else if (!item.fired) {
            item.fired = true;
            Fire(s, item.callback, "OnSequenceCallback");
        }
        if (!Running(s)) return;
    }
}

void Tweens::Seek(Slot& s, double time) {
    // A tween that has not started has no start value yet, so there is nothing to set.
    if (s.dead || !s.started) return;
    const int cycles = CycleCount(s);
    const double t = std::clamp(time - s.delay, 0.0, static_cast<double>(s.duration) * cycles);
    int cycle = cycles - 1;
    double fraction = 1;
    if (s.duration > 0) {
        // With duration 2 and 3 cycles, t = 5 is cycle 2 at 0.5. At t = 6 the division gives 3,
        // and the limit turns that into the end of cycle 2.
        cycle = std::min(static_cast<int>(t / s.duration), cycles - 1);
        fraction = std::min(1.0, (t - cycle * static_cast<double>(s.duration)) / s.duration);
    }
    s.elapsed = time;
    Apply(s, cycle, fraction, true);
}

// Readies the children for another pass, nested sequences included. The cycle count of `s` itself
// is left alone, since FinishCycle has just advanced it.
void Tweens::Rewind(Slot& s) {
    for (detail::SequenceItem& item : s.items) {
        item.fired = false;
        if (item.child == kNoSlot) continue;
        Slot& child = slots_[item.child];
        child.completed = 0;
        child.finished = false;
        child.elapsed = 0;
        Rewind(child);
    }
}

void Tweens::Complete(Slot& s) {
    if (!Running(s)) return;
    // An endless tween ends with its current cycle.
    if (s.loops < 0) s.forceLast = true;
    const int64_t cycles = s.loops < 0 ? s.completed + 1 : CycleCount(s);
    const double end = s.delay + static_cast<double>(s.duration) * static_cast<double>(cycles);
    Advance(s, std::max(end, s.elapsed));
}

}  // namespace engine
