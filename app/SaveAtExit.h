#pragma once
#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"

namespace engine {
class Engine;
}

namespace app {

// The last save of a run: writes everything and, when the file cannot take it (a disk that stays
// full), says in one line what it lacks, so the player knows what the next start will not have.
// False when something was not saved.
bool SaveAtExit(engine::Engine& engine);

// That line: since when the save could not be written and what it lacks, the balance (the scene's
// balance keys) by its value and the other keys by their count.
std::string NotSavedLine(const engine::Prefs& prefs, const engine::Prefs::Unsaved& unsaved,
                         std::string_view scene);

}  // namespace app
