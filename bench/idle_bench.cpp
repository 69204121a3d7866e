// The idle loop at full strength: the real Main scene with all ten slots filled (levels 0, 0, 1, 1
// close; 2, 3, 4, 5, 6, 6 remote), left alone for one simulated minute at 60 frames a second.
// Reports frames per wall second and heap allocations per frame once the game has settled (the
// first five simulated seconds, in which the pools and caches fill, are not measured).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/AllocationCounter.h"
#include "bench/FullArena.h"
#include "engine/core/Engine.h"
#include "game/economy/CoinManager.h"

namespace {

constexpr int kMeasuredFrames = 60 * 60;

void BM_IdleMinuteAllWorkers(benchmark::State& state) {
    long long frames = 0, allocations = 0;
    double earned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = bench::StartFullArena();
        const double before = game::CoinManager::coin;
        const long long allocatedBefore = bench::Allocations();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredFrames; ++i) engine->Frame(bench::kFrame);
        state.PauseTiming();
        allocations += bench::Allocations() - allocatedBefore;
        frames += kMeasuredFrames;
        earned += game::CoinManager::coin - before;
        const bool failed = bench::ErrorLines() > 0;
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
