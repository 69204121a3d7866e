/*
 * Asks for the stored flag at start, then waits for a tap only if the hint was shown.
 */
#include "game/presentation/FirstRunHint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/DataManager.h"

namespace game {

void FirstRunHint::OnStart() {
    engine::GameObject& shown = *hint;
    // The callback captures by reference, so it relies on DoOnce running it before returning.
    DataManager::DoOnce(shown.name, [&](bool show) {
        shown.SetActive(show);
        waiting_ = show;
    });
}

void FirstRunHint::OnFrame() {
    if (!waiting_ || !scene().engine().input().GetMouseButtonDown(0)) return;
    waiting_ = false;
    DataManager::SetKey(hint->name, 0);
}

RA_COMPONENT(FirstRunHint);

}  // namespace game
