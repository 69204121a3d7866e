#include "engine/ui/Button.h"

#include "engine/core/Dispatch.h"

namespace engine {

RA_COMPONENT(Button);

void Button::AddListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

void Button::Invoke() {
    // A listener may add or remove listeners, or hide this button; the click goes to those it began with.
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const auto& listener : listeners)
        if (listener) Guard("onClick", this, listener);
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled();
}

}  // namespace engine
