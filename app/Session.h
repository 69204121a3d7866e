#pragma once
#include <filesystem>
#include <memory>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace app {

// What the windowed game and the headless runner share: an engine with the scene loaded and the
// preferences store opened (with the --set-pref values applied), not yet started.
// Throws engine::SceneError for a bad scene and PrefRefused for a --set-pref value the game would not
// read back; nothing is written to the store then.
std::unique_ptr<engine::Engine> OpenSession(const Options& options, const std::filesystem::path& assets);

}  // namespace app
