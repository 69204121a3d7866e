/*
 * Folds pause and resume signals into one flag, and commits the preferences on every pause call.
 */
#include "engine/platform/AppLifecycle.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace engine {

bool AppLifecycle::Pause(std::string_view why) {
    if (!paused_) {
        paused_ = true;
        ++pauses_;
        Log::Info("app paused (" + std::string(why) + "): writing the save");
    }
    // Outside the test above, so a repeated pause commits again without being counted.
    return engine_->prefs().Commit();
}

void AppLifecycle::Resume(std::string_view why) {
    if (!paused_) return;
    paused_ = false;
    Log::Info("app resumed (" + std::string(why) + ")");
}

}  // namespace engine
