#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/simulate/Policy.h"
#include "app/simulate/Purchases.h"
#include "app/simulate/SceneOverride.h"
#include "app/simulate/Timeline.h"

namespace app::simulate {

struct RunSettings {
    PolicyKind policy = PolicyKind::Idle;
    double minutes = 60;
    double tapsPerSecond = 4;
    uint32_t seed = 1;
    std::string scene = "Main";
    std::vector<SceneOverride> overrides;
};

struct RunResult {
    std::vector<std::string> weaponNames;
    std::vector<Sample> timeline;  // one sample a simulated second
    std::vector<Purchase> purchases;
};

// Plays one fresh game headless, at 60 frames a simulated second, with the policy as the player,
// on a save in `dataDir`. `onMinute` is told the simulated minutes done after each one.
// Throws engine::SceneError or OverrideError for a bad scene or override, std::runtime_error when
// the scene lacks what the player and the report read.
RunResult RunSimulation(const RunSettings& settings, const std::filesystem::path& assets,
                        const std::filesystem::path& dataDir,
                        const std::function<void(double minutes)>& onMinute = {});

// Checks the scene and the overrides as a run would, without touching any store.
void CheckRunSettings(const RunSettings& settings, const std::filesystem::path& assets);

}  // namespace app::simulate
