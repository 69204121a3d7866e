/*
 * Acts once: the first frame sets begun_, enters the configured phase and then shows the cursor,
 * if one is assigned.
 */
#include "game/presentation/ShowcaseDirector.h"

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/ProcessManager.h"

namespace game {

void ShowcaseDirector::OnFrame() {
    if (begun_) return;
    begun_ = true;
    ProcessManager::instance->SetCurrentProcess(phase);
    if (cursor) cursor->SetActive(true);
}

RA_COMPONENT(ShowcaseDirector);

}  // namespace game
