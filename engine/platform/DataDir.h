#pragma once
#include <filesystem>

namespace engine {

// The folder the save (and everything else the game writes: analytics, screenshots) lives in when
// none is given: $XDG_DATA_HOME/ragdoll-arena, else ~/.local/share/ragdoll-arena, else
// ./ragdoll-arena-data. The one place a port answers with its own private folder.
std::filesystem::path DefaultDataDir();

}  // namespace engine
