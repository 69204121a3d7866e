/*
 * Applies the log switch once at start, then polls each frame for the key that wipes the
 * preferences and confirms the wipe with a toast.
 */
#include "game/presentation/DebugManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/presentation/DevToast.h"

namespace game {

void DebugManager::OnStart() {
    // Outside developer mode `logEnabled` is ignored and the log keeps its state.
    if (scene().engine().developerMode()) engine::Log::SetEnabled(logEnabled);
}

void DebugManager::OnFrame() {
    engine::Engine& engine = scene().engine();
    if (!engine.developerMode() || !engine.input().GetKeyDown("d")) return;
    engine::Log::Info("DeleteAll:------------------------------------");
    engine.prefs().DeleteAll();
    DevToast::Show("save cleared");
}

RA_COMPONENT(DebugManager);

}  // namespace game
