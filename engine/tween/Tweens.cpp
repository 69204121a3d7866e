/*
 * Creates tweens and sequences in a pool of reused slots, advances them once per update and takes
 * ended ones back. A factory call acquires a slot, fills it and returns a handle of index and
 * generation; a sequence then takes over tweens by setting their parent. UpdateTweens advances the
 * top-level entries of active_, while slots acquired meanwhile wait in pending_. Killing only
 * marks a slot dead, since its callbacks may still be running; Sweep releases it later and changes
 * the generation, so old handles stop matching.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

using detail::kNoSlot;
using detail::TweenAccess;
using detail::TweenBlend;

namespace {
constexpr std::size_t kInitialCapacity = 64;
// Room a slot gets the first time it holds a sequence or a path: enough for the usual shapes.
constexpr std::size_t kTimelineItems = 8;
constexpr std::size_t kRoutePoints = 16;

Vector4 Pack3(const Vector3& v) {
    return TweenValue<Vector3>::Pack(v);
}
Vector4 PackRotation(const Quaternion& q) {
    return TweenValue<Quaternion>::Pack(q);
}
}  // namespace

Tweens::Tweens(Engine& engine) : engine_(engine) {
    for (auto& list : free_) list.reserve(kInitialCapacity);
    // Made up front: the first tweens of a run, or a new record of them at once, take one of these.
    slots_.resize(kInitialCapacity);
    active_.reserve(kInitialCapacity);
    pending_.reserve(kInitialCapacity);
}

Tweens::~Tweens() = default;

// Looks in the free list for the wanted storage, then in the plain list, then takes the next
// untouched slot. A plain request never takes a free slot that carries a timeline or route, even
// if the pool has to grow.
uint32_t Tweens::Acquire(Storage storage) {
    uint32_t index;
    std::vector<uint32_t>* from = &free_[storage];
    if (from->empty() && storage != kPlain) from = &free_[kPlain];
    if (!from->empty()) {
        index = from->back();
        from->pop_back();
    } else {
        // made_ counts the slots ever handed out, so the deque grows only past those made up
        // front: with 64 of them, the 65th gets index 64, which equals the size, and one is
        // appended. Appending to a deque leaves references valid, so a Slot& held while a callback
        // starts a tween still points to its slot.
        index = static_cast<uint32_t>(made_++);
        if (index == slots_.size()) slots_.emplace_back();
    }
    Slot& s = slots_[index];
    if (storage == kTimeline && s.items.capacity() < kTimelineItems) s.items.reserve(kTimelineItems);
    if (storage == kRoute && s.waypoints.capacity() < kRoutePoints) {
        s.waypoints.reserve(kRoutePoints);
        s.route.Reserve(kRoutePoints);
    }
    // Release has put the other fields back to their defaults, or they are still as constructed,
    // so only these are set here.
    s.inUse = true;
    s.dead = false;
    s.serial = ++lastSerial_;
    (updating_ ? pending_ : active_).push_back(index);
    return index;
}

// Resolves a handle to its slot, or to null once the tween has died or the slot has been reused,
// which the generation reveals.
Tweens::Slot* Tweens::Live(uint32_t index, uint32_t generation) {
    if (index >= made_) return nullptr;
    Slot& s = slots_[index];
    return (s.inUse && !s.dead && s.generation == generation) ? &s : nullptr;
}

Tween Tweens::MakeValue(ValueGetter getter, ValueSetter setter, const Vector4* from, const Vector4& to,
                        bool rotation, float duration) {
    const uint32_t index = Acquire();
    Slot& s = slots_[index];
    // Has to come before the moves below, which hand the functions over. Own is left for a tween
    // with neither, such as a delayed call; FromTo passes a setter and so counts as Custom.
    s.access = (getter || setter) ? TweenAccess::Custom : TweenAccess::Own;
    s.blend = rotation ? TweenBlend::Slerp : TweenBlend::Lerp;
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    s.hasFrom = from != nullptr;
    if (from) s.from = *from;
    s.to = to;
    // A negative or NaN duration fails the comparison and becomes 0.
    s.duration = duration > 0 ? duration : 0;
    return HandleOf(index);
}

Tween Tweens::DelayedCall(float seconds, TweenCallback action, int loops) {
    const Vector4 zero{0, 0, 0, 0};
    // The explicit start of 0 sets hasFrom, as there is no getter to read one from. The action
    // hangs on the step callback, not on-complete, so that it runs at the end of each cycle.
    Tween tween = MakeValue(nullptr, nullptr, &zero, Vector4{1, 0, 0, 0}, false, seconds);
    return tween.OnStepComplete(std::move(action)).SetLoops(loops);
}

Tween Tweens::MakeTransform(Transform& transform, TweenAccess access, TweenBlend blend, const Vector4& to,
                            float duration, Storage storage) {
    const uint32_t index = Acquire(storage);
    Slot& s = slots_[index];
    s.access = access;
    s.blend = blend;
    s.transform = &transform;
    s.target = Ref<Object>(static_cast<Object*>(&transform));
    // KillAll and IsTweening match tweens by this address.
    s.targetIdentity = &transform;
    s.to = to;
    s.duration = duration > 0 ? duration : 0;
    return HandleOf(index);
}

Tween Tweens::Move(Transform& transform, const Vector3& to, float duration) {
    return MakeTransform(transform, TweenAccess::Position, TweenBlend::Lerp, Pack3(to), duration);
}

Tween Tweens::LocalMove(Transform& transform, const Vector3& to, float duration) {
    return MakeTransform(transform, TweenAccess::LocalPosition, TweenBlend::Lerp, Pack3(to), duration);
}

Tween Tweens::Move(Transform& transform, Axis axis, float to, float duration) {
    Tween tween =
        MakeTransform(transform, TweenAccess::PositionAxis, TweenBlend::Lerp, {to, 0, 0, 0}, duration);
    // The single coordinate travels in x whatever the axis: a move to 3 along Y is stored as {3,
    // 0, 0, 0} with axis 1.
    slots_[tween.index_].axis = static_cast<uint8_t>(axis);
    return tween;
}

Tween Tweens::LocalMove(Transform& transform, Axis axis, float to, float duration) {
    Tween tween =
        MakeTransform(transform, TweenAccess::LocalPositionAxis, TweenBlend::Lerp, {to, 0, 0, 0}, duration);
    slots_[tween.index_].axis = static_cast<uint8_t>(axis);
    return tween;
}

Tween Tweens::Rotate(Transform& transform, const Vector3& euler, float duration, RotateMode mode) {
    // A quaternion holds an orientation and no turn count, so 720 degrees about y would be the
    // same as 0. Keeping the angles as plain numbers preserves the full turns.
    if (mode == RotateMode::Beyond360)
        return MakeTransform(transform, TweenAccess::EulerAngles, TweenBlend::Lerp, Pack3(euler), duration);
    return MakeTransform(transform, TweenAccess::Rotation, TweenBlend::Slerp, PackRotation(FromEuler(euler)),
                         duration);
}

Tween Tweens::LocalRotate(Transform& transform, const Vector3& euler, float duration, RotateMode mode) {
    if (mode == RotateMode::Beyond360)
        return MakeTransform(transform, TweenAccess::LocalEulerAngles, TweenBlend::Lerp, Pack3(euler),
                             duration);
    return MakeTransform(transform, TweenAccess::LocalRotation, TweenBlend::Slerp,
                         PackRotation(FromEuler(euler)), duration);
}

Tween Tweens::Rotate(Transform& transform, const Quaternion& to, float duration) {
    // Slerp expects unit quaternions, and the caller's may be of another length.
    return MakeTransform(transform, TweenAccess::Rotation, TweenBlend::Slerp,
                         PackRotation(glm::normalize(to)), duration);
}

Tween Tweens::LocalRotate(Transform& transform, const Quaternion& to, float duration) {
    return MakeTransform(transform, TweenAccess::LocalRotation, TweenBlend::Slerp,
                         PackRotation(glm::normalize(to)), duration);
}

Tween Tweens::Scale(Transform& transform, const Vector3& to, float duration) {
    return MakeTransform(transform, TweenAccess::LocalScale, TweenBlend::Lerp, Pack3(to), duration);
}

Tween Tweens::Scale(Transform& transform, float uniform, float duration) {
    return Scale(transform, Vector3{uniform, uniform, uniform}, duration);
}

Tween Tweens::MakePath(Transform& transform, TweenAccess access, std::span<const Vector3> points,
                       float duration, PathType type, int resolution) {
    Tween tween = MakeTransform(transform, access, TweenBlend::Path, {0, 0, 0, 0}, duration, kRoute);
    Slot& s = slots_[tween.index_];
    // The points are copied, so the caller's span need not outlive this call.
    s.waypoints.assign(points.begin(), points.end());
    s.pathType = type;
    // Zero or negative resolutions become 1, one straight piece per segment.
    s.resolution = std::max(1, resolution);
    return tween;
}

Tween Tweens::Path(Transform& transform, std::span<const Vector3> points, float duration, PathType type,
                   int resolution) {
    return MakePath(transform, TweenAccess::Position, points, duration, type, resolution);
}

Tween Tweens::LocalPath(Transform& transform, std::span<const Vector3> points, float duration, PathType type,
                        int resolution) {
    return MakePath(transform, TweenAccess::LocalPosition, points, duration, type, resolution);
}

Sequence Tweens::NewSequence() {
    const uint32_t index = Acquire(kTimeline);
    Slot& s = slots_[index];
    s.access = TweenAccess::Timeline;
    s.blend = TweenBlend::Timeline;
    // Linear instead of the default ease, so that the timeline runs evenly and items start at the
    // times they were given.
    s.ease = Ease::Linear;
    return Sequence(this, index, s.generation);
}

// Moves a waiting tween onto the timeline and stretches the sequence to cover it. On refusal
// neither is changed, so the tween goes on playing by itself. Both must be unstarted, since the
// item's time and the total length are settled here.
bool Tweens::AddToSequence(Slot& sequence, uint32_t sequenceIndex, const TweenControl& item, Place place,
                           double time) {
    Slot* child = Live(item.index_, item.generation_);
    const char* refusal = nullptr;
    if (item.owner_ != this || !child)
        refusal = "the tween is not running";
    else if (sequence.started)
        refusal = "the sequence has already started";
    else if (child->started)
        refusal = "the tween has already started";
    else if (child->parent != kNoSlot)
        refusal = "the tween is already in a sequence";
    else {
        // Climbs from this sequence through its parents to the outermost one. Meeting the item on
        // the way would close a loop, and MarkDead and Release, which recurse into children, would
        // never end.
        for (uint32_t at = sequenceIndex; at != kNoSlot; at = slots_[at].parent)
            if (at == item.index_) refusal = "a sequence cannot contain itself";
    }
    if (refusal) {
        Log::Warning(std::string("Sequence: tween not added, ") + refusal);
        return false;
    }
    // An endless child would have no length to place on the timeline, so it plays one cycle.
    if (child->loops < 0) child->loops = 1;
    // With a delay of 0.5, a duration of 2 and 3 loops the child takes up 6.5 seconds.
    const double span = child->delay + static_cast<double>(child->duration) * child->loops;
    double start = time;
    // In a sequence 3 seconds long, an appended 2-second tween starts at 3 and lengthens it to 5;
    // a Join right after also starts at 3, through lastStart.
    if (place == Place::Append) start = sequence.duration;
    if (place == Place::Join) start = sequence.lastStart;
    start = std::max(0.0, start);
    // From here on the sequence plays the child. UpdateTweens skips it at once because of its
    // parent, and the sweep requested here takes it off the top-level list.
    child->parent = sequenceIndex;
    sweepDue_ = true;
    sequence.lastStart = start;
    sequence.duration = std::max(sequence.duration, static_cast<float>(start + span));
    // upper_bound finds the place after items of equal time, which keeps those in the order they
    // were added.
    auto at = std::upper_bound(sequence.items.begin(), sequence.items.end(), start,
                               [](double t, const detail::SequenceItem& i) { return t < i.time; });
    auto placed = sequence.items.emplace(at);
    placed->time = start;
    placed->child = item.index_;
    return true;
}

void Tweens::AddCallback(Slot& sequence, double time, TweenCallback callback) {
    if (sequence.started) {
        Log::Warning("Sequence: callback not added, the sequence has already started");
        return;
    }
    time = std::max(0.0, time);
    // A Join that follows starts at the callback's time, not with the tween added before it.
    sequence.lastStart = time;
    sequence.duration = std::max(sequence.duration, static_cast<float>(time));
    auto at = std::upper_bound(sequence.items.begin(), sequence.items.end(), time,
                               [](double t, const detail::SequenceItem& i) { return t < i.time; });
    auto placed = sequence.items.emplace(at);
    placed->time = time;
    placed->callback = std::move(callback);
}

void Tweens::Kill(Slot& s, bool complete) {
    if (s.dead) return;
    if (s.completing) {
        // Inside its own last step callback: the completion is already on its way.
        if (!complete) MarkDead(s);
        return;
    }
    if (complete && !s.finished) {
        // Completing can run user callbacks, and one of them may kill this tween, hence the second
        // look at dead.
        Complete(s);
        if (s.dead) return;
    }
    MarkDead(s);
}

// Takes nested tweens along, at every depth. The slots keep their contents until the sweep, so a
// callback that kills its own tween does not destroy itself while running.
void Tweens::MarkDead(Slot& s) {
    s.dead = true;
    sweepDue_ = true;
    for (const detail::SequenceItem& item : s.items)
        if (item.child != kNoSlot) MarkDead(slots_[item.child]);
}

int Tweens::KillAll(const Object& target, bool complete) {
    int killed = 0;
    // Tweens started by completion callbacks on the way are left alone.
    const uint64_t before = lastSerial_;
    // Walks the pool instead of active_, so that tweens inside sequences and those still pending
    // are found too. Callbacks may raise made_ on the way; the serial check skips what they start,
    // even in a reused slot.
    for (std::size_t i = 0; i < made_; ++i) {
        Slot& s = slots_[i];
        if (!s.inUse || s.dead || s.serial > before || s.targetIdentity != &target) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

int Tweens::KillAll(bool complete) {
    int killed = 0;
    const uint64_t before = lastSerial_;
    for (std::size_t i = 0; i < made_; ++i) {
        Slot& s = slots_[i];
        // Nested tweens go with their sequence.
        if (!s.inUse || s.dead || s.serial > before || s.parent != kNoSlot) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

// A tween past its last cycle no longer counts, even if it has not been swept yet.
bool Tweens::IsTweening(const Object& target) const {
    for (const Slot& s : slots_)
        if (s.inUse && !s.dead && !s.finished && s.targetIdentity == &target && s.target) return true;
    return false;
}

std::size_t Tweens::ActiveCount() const {
    std::size_t live = 0;
    for (const Slot& s : slots_)
        if (s.inUse && !s.dead) ++live;
    return live;
}

void Tweens::UpdateTweens() {
    const Time& time = engine_.time();
    // While this is set, Acquire puts new tweens in pending_. Otherwise the loop below, which
    // reads the size on every pass, would advance them in this same update.
    updating_ = true;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Slot& s = slots_[active_[i]];
        // Nested tweens are moved by their sequence; advancing them here as well would play them
        // twice.
        if (s.dead || s.parent != kNoSlot) continue;
        Advance(s, s.elapsed + (s.unscaled ? time.unscaledDeltaTime : time.deltaTime));
    }
    Sweep();
    updating_ = false;
}

// Returns a slot and its children to the free lists. Acquire relies on this reset, so a field
// added to the slot has to be reset here too, or its value leaks into the next tween.
void Tweens::Release(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.inUse) return;
    for (const detail::SequenceItem& item : s.items)
        if (item.child != kNoSlot) Release(item.child);
    const uint32_t generation = s.generation + 1;
    // Reset field by field: assigning a fresh slot would drop the storage the next tween reuses.
    s.generation = generation == 0 ? 1 : generation;
    s.inUse = false;
    s.dead = true;
    s.started = s.finished = s.completing = s.forceLast = s.relative = s.unscaled = s.hasFrom = false;
    s.axis = 0;
    s.access = TweenAccess::Own;
    s.blend = TweenBlend::Lerp;
    s.ease = kDefaultEase;
    s.loopType = LoopType::Restart;
    s.loops = 1;
    s.delay = s.duration = 0;
    s.elapsed = 0;
    s.completed = 0;
    s.parent = kNoSlot;
    s.target = nullptr;
    s.targetIdentity = nullptr;
    s.transform = nullptr;
    s.from = s.to = s.value = Vector4{0, 0, 0, 0};
    s.getter.Reset();
    s.setter.Reset();
    s.onUpdate.Reset();
    s.onStepComplete.Reset();
    s.onComplete.Reset();
    s.waypoints.clear();
    s.route.Clear();
    s.pathType = PathType::Linear;
    s.resolution = 10;
    s.items.clear();
    s.lastStart = 0;
    // clear() keeps capacity, which therefore tells what the slot has held. One that has room for
    // both items and waypoints goes with the timelines.
    free_[s.items.capacity() > 0 ? kTimeline : s.waypoints.capacity() > 0 ? kRoute : kPlain].push_back(index);
}

// Compacts the list in place, keeping the start order that updates follow. It runs after the
// update loop, when no tween is being advanced.
void Tweens::Sweep() {
    if (!sweepDue_ && pending_.empty()) return;
    sweepDue_ = false;
    // Drop what is done, and what now plays inside a sequence; then let in what started meanwhile.
    auto keep = [&](std::vector<uint32_t>& list, std::size_t from) {
        std::size_t w = from;
        for (std::size_t r = from; r < list.size(); ++r) {
            const uint32_t index = list[r];
            Slot& s = slots_[index];
            // A child is dropped without being released, even when dead, because its sequence
            // still refers to it and releases it later. The inUse test covers a child whose
            // sequence came earlier in the list and has already released it.
            if (!s.inUse || s.parent != kNoSlot) continue;
            if (s.dead) {
                Release(index);
                continue;
            }
            list[w++] = index;
        }
        list.resize(w);
    };
    keep(active_, 0);
    const std::size_t joined = active_.size();
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // Tweens that were pending may have been killed or put into a sequence before joining, so the
    // new tail gets the same filter.
    keep(active_, joined);
}

}  // namespace engine
