#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// A pressable element. The event system clicks it (see UiEvents); a click runs the listeners in
// the order they were added. The Image on the same object is tinted normalColor while the button
// is interactable and disabledColor while it is not. Listeners are not copied into clones.
class Button : public Behaviour {
  public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    size_t listenerCount() const { return listeners_.size(); }
    // Runs every listener in order, whatever the button's state; one that throws is logged and the
    // others still run. Listeners added or removed meanwhile count from the next call.
    void Invoke();

    // Interactable, enabled and on an active object: a click would run the listeners.
    bool IsInteractable() const;
    Color tint() const { return IsInteractable() ? normalColor : disabledColor; }

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("interactable", &Button::interactable);
        t.Field("normalColor", &Button::normalColor);
        t.Field("disabledColor", &Button::disabledColor);
    }

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
