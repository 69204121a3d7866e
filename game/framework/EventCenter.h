#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/SingletonManager.h"

namespace game {

// The scene-wide event bus: callbacks listed under event names and raised by name. A callback is
// known by its handle, so the one that was added is the one that can be removed; the same handle
// may be added more than once and then runs once per addition.
class EventCenter : public SingletonManager<EventCenter> {
  public:
    using EventAction = std::shared_ptr<const std::function<void()>>;
    static EventAction MakeAction(std::function<void()> action) {
        return std::make_shared<const std::function<void()>>(std::move(action));
    }

    // A name stays here once added, even when its list becomes empty.
    std::map<std::string, std::vector<EventAction>, std::less<>> eventDic;

    void AddEventListener(std::string_view name, EventAction action);
    // Runs the name's callbacks in the order they were added; one that throws is logged and the
    // others still run. Callbacks added or removed meanwhile count from the next trigger.
    void EventTrigger(std::string_view name);
    // Removes the last addition of `action` under `name`, if any.
    void RemoveListener(std::string_view name, const EventAction& action);
};

}  // namespace game
