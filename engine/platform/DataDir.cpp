/*
 * Picks the data folder from the environment and only builds its path; the folder is not created
 * here.
 */
#include "engine/platform/DataDir.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DefaultDataDir() {
    // A variable set to nothing counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "ragdoll-arena";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ragdoll-arena";
    return std::filesystem::current_path() / "ragdoll-arena-data";
}

}  // namespace engine
