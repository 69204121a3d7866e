/*
 * Builds an AnimatorController from JSON, turning every name a transition or the default state
 * refers to into an index. The order of the passes matters: states are read first because the
 * default state and the transitions look them up, and triggers come before the transitions that
 * name them. Each bad value is reported through r.Fail with a path into the document, and the code
 * after such a call relies on it not returning. Clips stay as names here, so the result cannot
 * play motion until someone fills them in.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimationJson.h"

namespace engine {

// A linear scan that returns the first match, so names must be unique for every state to be
// reachable; FromJson enforces that.
int AnimatorController::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindTrigger(std::string_view trigger) const {
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] == trigger) return static_cast<int>(i);
    return -1;
}

AnimatorController AnimatorController::FromJson(const Json& json, std::string name, const std::string& file) {
    const AnimationJson r{file};
    if (!json.is_object()) r.Fail("", "expected an object");
    r.OnlyKeys(json, {"defaultState", "triggers", "states", "transitions"}, "");
    AnimatorController controller;
    controller.name = std::move(name);

    const Json& states = r.Member(json, "states", "");
    if (!states.is_array() || states.empty()) r.Fail("/states", "expected a non-empty array of states");
    for (size_t i = 0; i < states.size(); ++i) {
        // Paths count from zero: a bad name in the third state is reported at "/states/2/name".
        const std::string at = "/states/" + std::to_string(i);
        const Json& desc = states[i];
        if (!desc.is_object()) r.Fail(at, "expected an object");
        r.OnlyKeys(desc, {"name", "clip", "speed", "loop"}, at);
        AnimatorState state;
        state.name = r.String(r.Member(desc, "name", at), at + "/name");
        if (state.name.empty()) r.Fail(at + "/name", "a state needs a name");
        // The new state is not in the list yet, so this finds only earlier ones and never the
        // state itself.
        if (controller.FindState(state.name) >= 0)
            r.Fail(at + "/name", "a second state \"" + state.name + "\"");
        if (desc.contains("clip")) state.clipName = r.String(desc["clip"], at + "/clip");
        if (desc.contains("speed")) state.speed = r.Number(desc["speed"], at + "/speed");
        // Checked even without a "speed" key, where the default of 1 passes. Zero is accepted.
        if (state.speed < 0) r.Fail(at + "/speed", "clips do not play backwards");
        if (desc.contains("loop")) state.loop = r.Bool(desc["loop"], at + "/loop");
        controller.states.push_back(std::move(state));
    }

    // Without this key the index stays 0, which is valid because an empty state list was refused
    // above.
    if (json.contains("defaultState")) {
        const std::string state = r.String(json["defaultState"], "/defaultState");
        controller.defaultState = controller.FindState(state);
        if (controller.defaultState < 0) r.Fail("/defaultState", "no state \"" + state + "\"");
    }

    if (json.contains("triggers")) {
        const Json& triggers = json["triggers"];
        if (!triggers.is_array()) r.Fail("/triggers", "expected an array of names");
        for (size_t i = 0; i < triggers.size(); ++i) {
            const std::string at = "/triggers/" + std::to_string(i);
            std::string trigger = r.String(triggers[i], at);
            // A repeated trigger would get an index that FindTrigger never returns, so no
            // transition could refer to it.
            if (trigger.empty() || controller.FindTrigger(trigger) >= 0)
                r.Fail(at, "an empty or repeated trigger");
            controller.triggers.push_back(std::move(trigger));
        }
    }

    if (json.contains("transitions")) {
        const Json& transitions = json["transitions"];
        if (!transitions.is_array()) r.Fail("/transitions", "expected an array");
        for (size_t i = 0; i < transitions.size(); ++i) {
            const std::string at = "/transitions/" + std::to_string(i);
            const Json& desc = transitions[i];
            if (!desc.is_object()) r.Fail(at, "expected an object");
            r.OnlyKeys(desc, {"from", "to", "trigger", "toSelf"}, at);
            // Resolves the state named under a key of this transition. It must fail on an unknown
            // name: the -1 from FindState equals kAnyState, so a misspelt "from" would otherwise
            // turn into a transition from any state.
            auto state = [&](const char* key) {
                const std::string text = r.String(r.Member(desc, key, at), at + "/" + key);
                const int index = controller.FindState(text);
                if (index < 0) r.Fail(at + "/" + key, "no state \"" + text + "\"");
                return index;
            };
            AnimatorTransition transition;
            if (desc.contains("from")) transition.from = state("from");
            transition.to = state("to");
            const std::string trigger = r.String(r.Member(desc, "trigger", at), at + "/trigger");
            transition.trigger = controller.FindTrigger(trigger);
            if (transition.trigger < 0)
                r.Fail(at + "/trigger", "no trigger \"" + trigger + "\" in \"triggers\"");
            if (desc.contains("toSelf")) transition.toSelf = r.Bool(desc["toSelf"], at + "/toSelf");
            // File order is kept, since it decides which transition is tried first.
            controller.transitions.push_back(transition);
        }
    }
    return controller;
}

}  // namespace engine
