#pragma once
// Tweens. What lives where: Tween (one tween, its settings and callbacks), Sequence (a timeline
// of them), Ease (the curves), TweenPath (routes), TweenValue/TweenSlot (what a tween animates),
// TweenShortcuts (the free functions on the current engine); this file, the pooled system itself.
// The rule: tweens are pooled, so a handle to one that ended or was killed reads inactive and does
// nothing, and a callback's captures must fit in 64 bytes (a pointer or a handle, not a big value).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/TweenSlot.h"
#include "engine/tween/TweenValue.h"

namespace engine {

class Engine;
class Object;
class Transform;

enum class RotateMode {
    Shortest,   // from the current rotation to the end rotation the shortest way round
    Beyond360,  // Euler angles interpolated as plain numbers: 0 -> 720 about y turns twice
};

enum class Axis { X = 0, Y = 1, Z = 2 };

// The tween system of one engine: `engine.Get<Tweens>()`, or the free functions of
// TweenShortcuts.h for the current engine.
//
// Every running tween advances once per frame in the engine's tween stage (after the frame handlers
// and delayed tasks), by the frame's scaled delta, or its real delta for unscaled tweens. A tween
// started before that stage (in a frame, fixed-step or contact handler, a task, or between frames)
// first advances in the same frame's stage, by that frame's whole delta. One started during the
// stage itself (from a tween callback) or after it first advances in the next frame's stage.
// Tweens advance in the order they were started. A tween of duration 0 ends in its first update
// (all its cycles at once; an endless one ends one cycle per update).
//
// An update that spans many cycles costs the same as one that spans one: the cycles before the last
// that ends in it are passed over at once, since each would only write a value the next overwrites
// (setters and OnUpdate see the last one). A tween with a step callback, and a sequence (whose items
// fire), play every cycle in turn instead, as their callbacks count on it.
//
// Tweens are pooled: in steady state starting and finishing one allocates nothing (callbacks are
// InlineFunctions; paths and timelines reuse their slot's storage). A callback, getter or setter
// that throws is logged through Guard; a throwing getter or setter stops its tween, a throwing
// callback only that call.
class Tweens : public Subsystem {
  public:
    explicit Tweens(Engine& engine);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // A tween of any value: `getter` is read once when it starts, `setter` gets every value.
    // Values: float, Vector2/3/4, Color, Quaternion (the shortest way).
    template <class T, class Getter, class Setter>
    Tween To(Getter&& getter, Setter&& setter, const T& end, float duration) {
        using V = TweenValue<T>;
        return MakeValue(
            ValueGetter(
                [g = std::forward<Getter>(getter)]() mutable { return V::Pack(static_cast<T>(g())); }),
            ValueSetter([s = std::forward<Setter>(setter)](const Vector4& v) mutable { s(V::Unpack(v)); }),
            nullptr, V::Pack(end), V::rotation, duration);
    }
    // From `from` to `to`; `onValue` gets every value.
    template <class T, class OnValue>
    Tween FromTo(const T& from, const T& to, float duration, OnValue&& onValue) {
        using V = TweenValue<T>;
        const Vector4 start = V::Pack(from);
        return MakeValue(nullptr, ValueSetter([s = std::forward<OnValue>(onValue)](const Vector4& v) mutable {
                             s(V::Unpack(v));
                         }),
                         &start, V::Pack(to), V::rotation, duration);
    }
    // A float from 0 to 1 over `seconds` (default ease, game time) whose every cycle end runs `action`:
    // once after `seconds`, or `loops` times (-1: until killed) `seconds` apart. Bound to nothing.
    Tween DelayedCall(float seconds, TweenCallback action, int loops = 0);

    // Transform tweens, bound to the transform (not to its game object).
    Tween Move(Transform& transform, const Vector3& to, float duration);
    Tween LocalMove(Transform& transform, const Vector3& to, float duration);
    Tween Move(Transform& transform, Axis axis, float to, float duration);  // one coordinate
    Tween LocalMove(Transform& transform, Axis axis, float to, float duration);
    // To Euler angles (degrees), in world or local space.
    Tween Rotate(Transform& transform, const Vector3& euler, float duration,
                 RotateMode mode = RotateMode::Shortest);
    Tween LocalRotate(Transform& transform, const Vector3& euler, float duration,
                      RotateMode mode = RotateMode::Shortest);
    Tween Rotate(Transform& transform, const Quaternion& to, float duration);
    Tween LocalRotate(Transform& transform, const Quaternion& to, float duration);
    Tween Scale(Transform& transform, const Vector3& to, float duration);  // local scale
    Tween Scale(Transform& transform, float uniform, float duration);
    // From the current position through `points`, at constant speed over the whole length (not per
    // segment). A curve is flattened into `resolution` straight pieces per segment; a linear path is exact.
    Tween Path(Transform& transform, std::span<const Vector3> points, float duration,
               PathType type = PathType::Linear, int resolution = 10);
    Tween LocalPath(Transform& transform, std::span<const Vector3> points, float duration,
                    PathType type = PathType::Linear, int resolution = 10);

    Sequence NewSequence();

    // Kills every tween bound to `target` (tweens inside sequences included; the sequences go on).
    // Returns how many.
    int KillAll(const Object& target, bool complete = false);
    int KillAll(bool complete = false);
    // A tween bound to `target` is waiting or playing.
    bool IsTweening(const Object& target) const;

    // Live tweens and sequences (nested ones included), and slots in the pool.
    std::size_t ActiveCount() const;
    std::size_t PoolSize() const { return made_; }

    void UpdateTweens() override;

  private:
    friend class TweenControl;
    friend class Tween;
    friend class Sequence;
    using Slot = detail::TweenSlot;
    using ValueGetter = InlineFunction<Vector4()>;
    using ValueSetter = InlineFunction<void(const Vector4&)>;
    enum class Place { Append, Join, Insert };
    // Free slots are kept apart by the storage they carry, so a sequence or a path gets a slot that
    // already has room for its items or points, and plain tweens do not use those slots up.
    enum Storage { kPlain, kTimeline, kRoute, kStorageKinds };

    Tween MakeValue(ValueGetter getter, ValueSetter setter, const Vector4* from, const Vector4& to,
                    bool rotation, float duration);
    Tween MakeTransform(Transform& transform, detail::TweenAccess access, detail::TweenBlend blend,
                        const Vector4& to, float duration, Storage storage = kPlain);
    Tween MakePath(Transform& transform, detail::TweenAccess access, std::span<const Vector3> points,
                   float duration, PathType type, int resolution);
    uint32_t Acquire(Storage storage = kPlain);
    Slot* Live(uint32_t index, uint32_t generation);
    Tween HandleOf(uint32_t index) { return Tween(this, index, slots_[index].generation); }

    // Playback (TweenPlayback.cpp).
    void Advance(Slot& s, double time);
    bool Start(Slot& s);
    bool FinishCycle(Slot& s);
    void Apply(Slot& s, int64_t cycle, double fraction, bool seek);
    void ApplyTimeline(Slot& s, int64_t cycle, double fraction, bool seek);
    void Write(Slot& s, const Vector4& v);
    void Seek(Slot& s, double time);
    void Rewind(Slot& s);
    void Complete(Slot& s);
    void Fire(Slot& s, TweenCallback& callback, const char* handler);
    static bool Running(const Slot& s) { return !s.dead && !s.finished; }

    void Kill(Slot& s, bool complete);
    void MarkDead(Slot& s);
    void Release(uint32_t index);
    void Sweep();
    bool AddToSequence(Slot& sequence, uint32_t sequenceIndex, const TweenControl& item, Place place,
                       double time);
    void AddCallback(Slot& sequence, double time, TweenCallback callback);

    Engine& engine_;
    std::deque<Slot> slots_;  // the first made_ have been used; the rest wait, made up front
    std::size_t made_ = 0;
    std::vector<uint32_t> free_[kStorageKinds];
    std::vector<uint32_t> active_;   // top-level tweens in start order
    std::vector<uint32_t> pending_;  // started during the stage: they join after it
    uint64_t lastSerial_ = 0;
    bool updating_ = false;
    // A tween died or went into a sequence since the last sweep: without that or a pending tween,
    // the sweep would keep the list as it is.
    bool sweepDue_ = false;
};

}  // namespace engine
