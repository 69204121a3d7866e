/*
 * Whichever call comes first looks the stage up and caches it in prefsStage_.
 */
#include "engine/prefs/PrefsStage.h"

#include "engine/core/Engine.h"

namespace engine {

Prefs& Engine::prefs() {
    if (!prefsStage_) prefsStage_ = &Get<PrefsStage>();
    return static_cast<PrefsStage&>(*prefsStage_).prefs();
}

// The replaced store is destroyed here, so references from prefs() dangle.
void Engine::SetPrefs(std::unique_ptr<Prefs> prefs) {
    if (!prefsStage_) prefsStage_ = &Get<PrefsStage>();
    static_cast<PrefsStage&>(*prefsStage_).Set(std::move(prefs));
}

}  // namespace engine
