// The idle loop at full strength: the real Main scene with all ten slots filled (levels 0, 0, 1, 1
// close; 2, 3, 4, 5, 6, 6 remote), left alone for one simulated minute at 60 frames a second.
// Reports frames per wall second and heap allocations per frame once the game has settled (the
// first five simulated seconds, in which the pools and caches fill, are not measured).
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"
#include "game/economy/CoinManager.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 5 * 60;
constexpr int kMeasuredFrames = 60 * 60;

constexpr std::array<const char*, 10> kSlots = {
    "UpperLeftPoint",       "UpperRightPoint",       "DownLeftPoint",      "DownRightPoint",
    "RemoteUpperLeftPoint", "RemoteUpperRightPoint", "RemoteLeftMidPoint", "RemoteRightMidPoint",
    "RemoteDownLeftPoint",  "RemoteDownRightPoint"};
constexpr std::array<int, 10> kLevels = {0, 0, 1, 1, 2, 3, 4, 5, 6, 6};

std::unique_ptr<engine::Engine> StartFullArena() {
    engine::Log::ClearLines();
    auto engine = std::make_unique<engine::Engine>(7, "Main");
    const std::string assets = std::string(RA_SOURCE_DIR) + "/assets";
    engine::LoadScene(engine->scene(), assets + "/scenes/Main.json", assets + "/templates");
    for (size_t i = 0; i < kSlots.size(); ++i) engine->prefs().SetInt(kSlots[i], kLevels[i]);
    for (int i = 0; i < kWarmUpFrames; ++i) engine->Frame(kFrame);
    return engine;
}

int ErrorLines() {
    int errors = 0;
    for (const auto& line : engine::Log::Lines()) errors += line.level == engine::Log::Level::Error ? 1 : 0;
    return errors;
}

void BM_IdleMinuteAllWorkers(benchmark::State& state) {
    long long frames = 0, allocations = 0;
    double earned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = StartFullArena();
        const double before = game::CoinManager::coin;
        const long long allocatedBefore = bench::Allocations();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredFrames; ++i) engine->Frame(kFrame);
        state.PauseTiming();
        allocations += bench::Allocations() - allocatedBefore;
        frames += kMeasuredFrames;
        earned += game::CoinManager::coin - before;
        const bool failed = ErrorLines() > 0;
        engine.reset();
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("the game logged errors");
            break;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["earned_per_min"] = earned / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleMinuteAllWorkers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
