/*
 * Builds a lookup from class name to panel when the UI root is created, and serves the static
 * GetPanel, ShowPanel and HidePanel through Find. OnCreate must have run before any of them,
 * because Find dereferences the shared instance without a test.
 */
#include "game/economy/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

engine::Ref<UIManager> UIManager::instance;

void UIManager::OnCreate() {
    UIList.clear();
    for (BaseUIManager* panel : gameObject().GetComponentsInChildren<BaseUIManager>(true))
        UIList.emplace_back(panel);
    UIDic.clear();
    for (const auto& panel : UIList) {
        // One panel per class; a second one of a class is left out and said so.
        if (!UIDic.emplace(panel->TypeName(), panel).second)
            engine::Log::Warning("UIManager: a second " + panel->TypeName() + " on " +
                                 panel->gameObject().Path() + " is not registered");
    }
    instance = this;
}

BaseUIManager& UIManager::Find(const std::string& className) {
    UIManager& registry = *instance;
    auto it = registry.UIDic.find(className);
    // A panel destroyed after registration leaves an empty handle in the map, which counts as
    // missing. The name must match exactly, so a derived panel is not found under its base class.
    if (it == registry.UIDic.end() || !it->second) throw engine::MissingKeyError("no panel " + className);
    return *it->second;
}

RA_COMPONENT(UIManager);

}  // namespace game
