#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/scene/ReadContext.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::string clipName;                       // "" for a state without motion
    std::shared_ptr<const AnimationClip> clip;  // filled by whoever loads the controller
    float speed = 1;
    // A looping state wraps its clip. One that does not loop returns to the default state at the
    // clip's end, except the default state itself, which holds its last pose.
    bool loop = false;
};

// On `trigger`, from the state `from` (kAnyState: from any state) to the state `to`. A transition
// into the state that is already playing is taken only with `toSelf`, and then restarts it.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    int trigger = 0;
    bool toSelf = false;
};

// The states, triggers and transitions an animator plays. In a file
// (assets/animation/<name>.controller.json):
//   {"defaultState": "Idle", "triggers": ["Attack"],
//    "states": [{"name": "Idle", "clip": "WorkerIdle", "loop": true},
//               {"name": "Attack", "clip": "WorkerAttack", "speed": 1.5}],
//    "transitions": [{"trigger": "Attack", "to": "Attack"}, {"from": "Idle", "trigger": "Walk", "to":
//    "Walk"}]}
// A transition without "from" leaves any state. "defaultState" defaults to the first state.
class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<std::string> triggers;
    std::vector<AnimatorTransition> transitions;  // tried in this order
    int defaultState = 0;

    // Index or -1.
    int FindState(std::string_view state) const;
    int FindTrigger(std::string_view trigger) const;

    // Parses the structure; the clips stay to be loaded by name. Throws SceneError.
    static AnimatorController FromJson(const Json& json, std::string name, const std::string& file);
};

}  // namespace engine
