// The tween system under the game's patterns: every hit starts short tweens (a delayed hide, a
// weapon move, a recoil sequence) that finish a few frames later, and some tweens run for ever.
// Starting and finishing tweens in steady state must not allocate: the counters say so.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60;

// Counts allocations across the timed loop and reports them per iteration and per tween started.
class AllocCounter {
  public:
    AllocCounter(benchmark::State& state, double tweensPerIteration)
        : state_(state), perIteration_(tweensPerIteration), start_(bench::Allocations()) {}
    ~AllocCounter() {
        const double allocs = static_cast<double>(bench::Allocations() - start_);
        state_.counters["allocs/iter"] = benchmark::Counter(allocs, benchmark::Counter::kAvgIterations);
        if (perIteration_ > 0)
            state_.counters["allocs/tween"] =
                benchmark::Counter(allocs / perIteration_, benchmark::Counter::kAvgIterations);
    }

  private:
    benchmark::State& state_;
    double perIteration_;
    long long start_;
};

struct Arena {
    Engine engine{1, "Main"};
    Tweens& tweens = engine.Get<Tweens>();
    std::vector<Transform*> weapons;
    int hidden = 0;

    explicit Arena(int count) {
        for (int i = 0; i < count; ++i) weapons.push_back(&engine.scene().CreateObject("Weapon").transform());
        engine.Frame(kDt);
    }

    // One hit's worth of tweens, all over within 0.25 s.
    void Hit(int i) {
        Transform& weapon = *weapons[static_cast<size_t>(i) % weapons.size()];
        tweens.DelayedCall(0.1f, [this] { ++hidden; });
        tweens.Move(weapon, {1, 2, 3}, 0.2f).SetEase(Ease::Linear).OnComplete([this, &weapon] {
            weapon.SetPosition(vec3::zero);
            ++hidden;
        });
        Sequence recoil = tweens.NewSequence();
        recoil.Append(tweens.LocalRotate(weapon, Vector3{0, 0, -60}, 0.05f))
            .AppendCallback([this] { ++hidden; })
            .Append(tweens.LocalRotate(weapon, Vector3{0, 0, 0}, 0.1f))
            .OnComplete([this] { ++hidden; });
    }

    void Settle() {
        for (int frame = 0; frame < 20; ++frame) engine.Frame(kDt);
    }
};

// Start a burst of hits' tweens and run the frames until all of them have finished.
void BM_StartAndFinish(benchmark::State& state) {
    const int hits = static_cast<int>(state.range(0));
    Arena arena(16);
    // Warm the pool and every slot's storage up to the burst's size.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < hits; ++i) arena.Hit(i);
        arena.Settle();
    }
    {
        // A hit starts 5 tweens (a delayed call, a move, a sequence of two rotations).
        AllocCounter allocs(state, hits * 5.0);
        for (auto _ : state) {
            for (int i = 0; i < hits; ++i) arena.Hit(i);
            arena.Settle();
        }
    }
    benchmark::DoNotOptimize(arena.hidden);
    state.counters["pool"] = static_cast<double>(arena.tweens.PoolSize());
    state.SetItemsProcessed(state.iterations() * hits * 5);
}
BENCHMARK(BM_StartAndFinish)->Arg(1)->Arg(16)->Arg(128);

// One frame with many endless tweens running: the per-frame cost of the tween stage.
void BM_FrameWithRunningTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Arena arena(64);
    for (int i = 0; i < count; ++i) {
        Transform& t = *arena.weapons[static_cast<size_t>(i) % arena.weapons.size()];
        if (i % 2)
            arena.tweens.LocalRotate(t, Vector3{0, 360, 0}, 0.1f, RotateMode::Beyond360).SetLoops(-1);
        else
            arena.tweens.Scale(t, 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    arena.Settle();
    {
        AllocCounter allocs(state, 0);
        for (auto _ : state) arena.engine.Frame(kDt);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(100)->Arg(1000);

}  // namespace
