// Where the runner's "click <path>" presses: the centre of the element's rect on the screen.
#include <optional>

#include "engine/core/Engine.h"
#include "engine/input/ScreenLocator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"

namespace engine {

namespace {

std::optional<Vector2> LocateElement(Engine& engine, GameObject& object) {
    const auto* rect = object.GetComponent<RectTransform>();
    if (!rect || !object.activeInHierarchy() || !rect->rootCanvas()) return std::nullopt;
    engine.Get<UiEvents>().RefreshLayout();
    return rect->ScreenCenter();
}

[[maybe_unused]] const bool registered = ScreenLocator::Add(ScreenLocator::Kind::UiElement, LocateElement);

}  // namespace

}  // namespace engine
