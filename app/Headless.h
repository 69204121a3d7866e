#pragma once
#include <filesystem>

#include "app/Options.h"

namespace app {

// Runs the game loop without a window on a fixed delta, fed by the script, and dumps state.
// Returns the process exit status: 0 done, 1 a script line could not be carried out, 2 bad input.
int RunHeadless(const Options& options, const std::filesystem::path& assets);

}  // namespace app
