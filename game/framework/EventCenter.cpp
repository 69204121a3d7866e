/*
 * Keeps callbacks in a map from event name to an ordered list: adding appends to the list,
 * triggering walks a copy of it, and removal searches it from the back.
 */
#include "game/framework/EventCenter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void EventCenter::AddEventListener(std::string_view name, EventAction action) {
    auto found = eventDic.find(name);
    if (found == eventDic.end())
        found = eventDic.emplace(std::string(name), std::vector<EventAction>{}).first;
    found->second.push_back(std::move(action));
}

void EventCenter::EventTrigger(std::string_view name) {
    const auto found = eventDic.find(name);
    if (found == eventDic.end() || found->second.empty()) return;
    // The copy shares ownership of the handles, so a callback that adds or removes listeners can
    // neither invalidate this loop nor destroy a function still to run.
    const std::vector<EventAction> actions = found->second;
    for (const EventAction& action : actions) {
        if (!action || !*action) continue;
        try {
            (*action)();
        } catch (const std::exception& e) {
            engine::Log::Error("EventTrigger " + std::string(name) + ": " + e.what());
        }
    }
}

void EventCenter::RemoveListener(std::string_view name, const EventAction& action) {
    const auto found = eventDic.find(name);
    if (found == eventDic.end()) return;
    auto& list = found->second;
    const auto last = std::find(list.rbegin(), list.rend(), action);
    // With handles A, B, A the search stops at index 2; base() points one past its element, so
    // stepping on first makes erase hit index 2.
    if (last != list.rend()) list.erase(std::next(last).base());
}

RA_COMPONENT(EventCenter);

}  // namespace game
