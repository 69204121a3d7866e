#pragma once
// The full arena every frame benchmark measures: the real Main scene with all ten slots filled
// (levels 0, 0, 1, 1 close; 2, 3, 4, 5, 6, 6 remote), past the first five simulated seconds in which
// the pools and caches fill.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60;
inline constexpr int kWarmUpFrames = 5 * 60;

inline constexpr std::array<const char*, 10> kSlots = {
    "UpperLeftPoint",       "UpperRightPoint",       "DownLeftPoint",      "DownRightPoint",
    "RemoteUpperLeftPoint", "RemoteUpperRightPoint", "RemoteLeftMidPoint", "RemoteRightMidPoint",
    "RemoteDownLeftPoint",  "RemoteDownRightPoint"};
inline constexpr std::array<int, 10> kLevels = {0, 0, 1, 1, 2, 3, 4, 5, 6, 6};

// `prefs` replaces the in-memory store before the scene starts (a store on disk, say); `developer`
// runs it as --dev does.
inline std::unique_ptr<engine::Engine> StartFullArena(std::unique_ptr<engine::Prefs> prefs = nullptr,
                                                      int warmUpFrames = kWarmUpFrames,
                                                      bool developer = false) {
    engine::Log::ClearLines();
    auto engine = std::make_unique<engine::Engine>(7, "Main");
    engine->SetDeveloperMode(developer);
    const std::string assets = std::string(RA_SOURCE_DIR) + "/assets";
    engine::LoadScene(engine->scene(), assets + "/scenes/Main.json", assets + "/templates");
    if (prefs) engine->SetPrefs(std::move(prefs));
    for (size_t i = 0; i < kSlots.size(); ++i) engine->prefs().SetInt(kSlots[i], kLevels[i]);
    for (int i = 0; i < warmUpFrames; ++i) engine->Frame(kFrame);
    return engine;
}

inline int ErrorLines() {
    int errors = 0;
    for (const auto& line : engine::Log::Lines()) errors += line.level == engine::Log::Level::Error ? 1 : 0;
    return errors;
}

}  // namespace bench
