// Coin showers on the real Main scene (the worker held still, so nothing else pays). Each iteration
// runs 90 frames at 60 per second; a shower's twenty coins fly, pop, fade and are idle again well
// within them. The baseline runs the same frames without a shower, in the same run. Once the stock
// has grown and every coin has its drivers, a shower must cost no heap allocation: allocs/shower is
// the allocations of an iteration with a shower less those of one without.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "game/arena/AICtrl.h"
#include "game/economy/CoinManager.h"
#include "game/economy/CoinTweenPanel.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerShower = 90;

enum class Shower { None, PanelOnly, IntoTheLedger };

struct Arena {
    std::unique_ptr<engine::Engine> engine;
    long long received = 0;

    Arena() {
        engine::Log::ClearLines();
        engine = std::make_unique<engine::Engine>(7, "Main");
        const std::string assets = std::string(RA_SOURCE_DIR) + "/assets";
        engine::LoadScene(engine->scene(), assets + "/scenes/Main.json", assets + "/templates");
        engine->Frame(kFrame);
        engine->scene().ForEachObject([](engine::GameObject& object) {
            if (auto* worker = object.GetComponent<game::AICtrl>()) worker->SetEnabled(false);
        });
    }
    game::CoinManager& ledger() { return *game::CoinManager::instance; }
    game::CoinTweenPanel& panel() { return *ledger().coinTweenPanel; }

    void Run(Shower shower) {
        if (shower == Shower::PanelOnly)
            panel().ShowCoins(ledger().coinStartPos->position(), *ledger().coinImage, 20, 1);
        else if (shower == Shower::IntoTheLedger)
            ledger().ShowCoins(20);
        for (int i = 0; i < kFramesPerShower; ++i) engine->Frame(kFrame);
    }
};

void Measure(benchmark::State& state, Shower shower) {
    Arena arena;
    if (shower == Shower::PanelOnly) {
        // Only the shower itself: the ledger's payments are measured by the third case.
        arena.panel().onReceivedCoin.RemoveAllListeners();
        arena.panel().onReceivedCoin.AddListener([&arena](int32_t share) { arena.received += share; });
    }
    // Grow the stock, give every coin its drivers, and let the frame's own buffers settle.
    for (int i = 0; i < 3; ++i) arena.Run(shower == Shower::None ? Shower::None : shower);
    const long long before = bench::Allocations();
    for (auto _ : state) arena.Run(shower);
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["coins"] = static_cast<double>(arena.panel().coinTweens.size());
}

void BM_FramesWithoutShower(benchmark::State& state) {
    Measure(state, Shower::None);
}
void BM_ShowerOf20(benchmark::State& state) {
    Measure(state, Shower::PanelOnly);
}
void BM_ShowerOf20PaidIntoTheLedger(benchmark::State& state) {
    Measure(state, Shower::IntoTheLedger);
}
BENCHMARK(BM_FramesWithoutShower)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ShowerOf20)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ShowerOf20PaidIntoTheLedger)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
