#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/ReadContext.h"

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale, Enabled };

struct VectorKey {
    float time = 0;
    Vector3 value{0, 0, 0};
};
struct BoolKey {
    float time = 0;
    bool value = false;
};

// One animated property of one object below the animator. Vector properties interpolate linearly
// between keys and hold the end keys outside them; the enabled flag of a component (found by its
// type name) is set at each of its keys as the clip passes it.
struct AnimationCurve {
    std::string path;  // relative to the animator's object, "" for the object itself
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string component;              // the component's type name, for Enabled
    std::vector<VectorKey> vectorKeys;  // ascending time
    std::vector<BoolKey> boolKeys;      // ascending time

    // `nextKey` is the caller's note of the key found last time (start it at 0): while time moves
    // within a segment, the segment is taken from it instead of searched for.
    Vector3 Sample(float time, std::size_t& nextKey) const;
};

// A call made when the clip passes `time`: the public method `function` (registered with
// TypeBuilder::Method) of every running behaviour on the animator's object that has it.
struct AnimationEvent {
    float time = 0;
    std::string function;
    Json argument;  // null, or the method's one argument
};

// Keyframed curves and events. In a file (assets/animation/<name>.clip.json):
//   {"length": 1.0,
//    "curves": [{"path": "Body/Arm", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [0.5, [0, 90,
//    0]]]},
//               {"path": "Weapon", "component": "BoxCollider", "property": "enabled", "keys": [[0, false],
//               [0.3, true]]}],
//    "events": [{"time": 0.4, "function": "ThrowEvent"}, {"time": 0.6, "function": "Hit", "argument": 2}]}
// Properties: localPosition, localEulerAngles, localScale, enabled. "length" defaults to the last
// key or event.
class AnimationClip {
  public:
    std::string name;
    float length = 0;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // ascending time

    // Throws SceneError naming `file` and the JSON pointer of what is wrong.
    static AnimationClip FromJson(const Json& json, std::string name, const std::string& file);
};

}  // namespace engine
