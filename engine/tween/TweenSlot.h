#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace engine {

class Transform;

namespace detail {

inline constexpr uint32_t kNoSlot = 0xffffffffu;

// Where a tween reads its start value and writes every value.
enum class TweenAccess : uint8_t {
    Own,     // nowhere: the value is only kept in the tween (delayed calls, from-to with a callback)
    Custom,  // through the caller's getter and setter
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Rotation,
    LocalRotation,
    EulerAngles,
    LocalEulerAngles,
    LocalScale,
    Timeline,  // a sequence: it moves its items instead of a value
};

// How values between start and end are found.
enum class TweenBlend : uint8_t {
    Lerp,   // component by component (also Euler angles taken literally, beyond 360)
    Slerp,  // rotations, the shortest way
    Path,   // along the route, at constant speed
    Timeline,
};

struct SequenceItem {
    double time = 0;           // start on the timeline
    uint32_t child = kNoSlot;  // a tween of the pool, or
    TweenCallback callback;    // a callback at `time`
    bool fired = false;        // this cycle
};

// One pooled tween or sequence. Slots never move (the pool is a deque) and are reused, storage
// included: a path or timeline keeps its capacity for the next tween that needs one.
struct TweenSlot {
    uint32_t generation = 1;  // bumped on every reuse; handles compare it
    uint64_t serial = 0;      // order of starting, across reuse
    bool inUse = false;
    bool dead = false;        // killed or done: handles read it as inactive, released at the sweep
    bool started = false;     // start value read
    bool finished = false;    // last cycle over
    bool completing = false;  // between the end of the last cycle and on-complete
    bool forceLast = false;   // killed with completion while endless: the current cycle is the last
    bool relative = false;
    bool unscaled = false;
    bool hasFrom = false;
    uint8_t axis = 0;
    TweenAccess access = TweenAccess::Own;
    TweenBlend blend = TweenBlend::Lerp;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // cycles; -1 for endless
    float delay = 0;
    float duration = 0;     // one cycle
    double elapsed = 0;     // seconds since it was created (or since its place on a timeline), delay included
    int64_t completed = 0;  // cycles done (an endless tween may pass more than an int counts)
    uint32_t parent = kNoSlot;  // the sequence that plays it

    Ref<Object> target;
    const Object* targetIdentity = nullptr;
    Transform* transform = nullptr;

    Vector4 from{0, 0, 0, 0};
    Vector4 to{0, 0, 0, 0};
    Vector4 value{0, 0, 0, 0};
    InlineFunction<Vector4()> getter;
    InlineFunction<void(const Vector4&)> setter;
    TweenCallback onUpdate;
    TweenCallback onStepComplete;
    TweenCallback onComplete;

    std::vector<Vector3> waypoints;
    TweenPath route;
    PathType pathType = PathType::Linear;
    int resolution = 10;

    std::vector<SequenceItem> items;  // by time; equal times in the order added
    double lastStart = 0;             // where Join puts the next tween
};

}  // namespace detail
}  // namespace engine
