/*
 * Keeps one process-wide list of locator functions and asks those of the wanted kind, in the order
 * they were added, until one returns a point.
 */
#include "engine/input/ScreenLocator.h"

#include <vector>

namespace engine {

namespace {
// A function-local static is built on first use, so Add also works during the static
// initialisation of other files.
std::vector<std::pair<ScreenLocator::Kind, ScreenLocator::Locate>>& Locators() {
    static std::vector<std::pair<ScreenLocator::Kind, ScreenLocator::Locate>> locators;
    return locators;
}
}  // namespace

bool ScreenLocator::Add(Kind kind, Locate locate) {
    Locators().emplace_back(kind, std::move(locate));
    return true;
}

std::optional<Vector2> ScreenLocator::Find(Kind kind, Engine& engine, GameObject& object) {
    for (auto& [k, locate] : Locators())
        if (k == kind)
            if (auto point = locate(engine, object)) return point;
    return std::nullopt;
}

}  // namespace engine
