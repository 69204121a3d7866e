#pragma once
#include <filesystem>

#include "app/Options.h"

namespace app {

// Runs the game in a resizable portrait window (letterboxed to 9:16) on real time with vsync,
// until the window is closed or Ctrl+Q; the preferences are committed on the way out.
// Returns the process exit status: 0 closed, 1 the renderer could not start, 2 no window could
// be opened or the scene was refused.
int RunWindowed(const Options& options, const std::filesystem::path& assets);

}  // namespace app
