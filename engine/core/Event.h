#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Dispatch.h"

namespace engine {

// An event its owner raises; listeners are called in the order they were added. A listener that
// throws is logged under the event's name and the others still run. Listeners added while the event
// is being raised wait for the next time; raising it allocates nothing.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    explicit Event(const char* name = "event") : name_(name) {}

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::make_shared<const Listener>(std::move(listener)));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
            // Held for the call: a listener may clear the list meanwhile.
            const std::shared_ptr<const Listener> listener = listeners_[i];
            Guard(name_, nullptr, [&] { (*listener)(args...); });
        }
    }

  private:
    const char* name_;
    std::vector<std::shared_ptr<const Listener>> listeners_;
};

}  // namespace engine
