#pragma once
#include <filesystem>
#include <functional>
#include <memory>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace app {

// What the windowed game and the headless runner share: an engine with the scene loaded and the
// preferences store opened (with the --set-pref values applied), not yet started.
// Throws engine::SceneError for a bad scene, OptionError for a --set-pref of a key the game stores
// with another type and PrefRefused for a --set-pref value the game would not read back; nothing is
// written to the store then.
// `checkScene` runs on the loaded scene before the store is opened; what it throws refuses the run.
std::unique_ptr<engine::Engine> OpenSession(const Options& options, const std::filesystem::path& assets,
                                            const std::function<void(engine::Scene&)>& checkScene = nullptr);

// OpenSession for the executables: a refusal (a bad scene, a refused --set-pref, a script that does
// not fit the scene) is said in one line on stderr and gives null; the caller then exits with 2.
std::unique_ptr<engine::Engine> OpenSessionOrSayWhy(
    const Options& options, const std::filesystem::path& assets,
    const std::function<void(engine::Scene&)>& checkScene = nullptr);

}  // namespace app
