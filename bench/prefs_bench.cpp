// The preferences store under the game's write pattern: the balance changes on every hit, and each
// frame that changed something commits once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

// A fresh data folder per run, removed afterwards.
struct TempDir {
    TempDir() : path(fs::temp_directory_path() / ("prefs-bench-" + std::to_string(getpid()))) {
        fs::remove_all(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Counts allocations across the timed loop and reports them per iteration.
class AllocCounter {
  public:
    explicit AllocCounter(benchmark::State& state) : state_(state), start_(bench::Allocations()) {}
    ~AllocCounter() {
        state_.counters["allocs/iter"] = benchmark::Counter(
            static_cast<double>(bench::Allocations() - start_), benchmark::Counter::kAvgIterations);
    }

  private:
    benchmark::State& state_;
    long long start_;
};

void SeedKeys(engine::Prefs& prefs) {
    prefs.SetFloat("MainTotalMoney", 0.0f);
    prefs.SetInt("UpperRightPoint", 0);
    prefs.SetString("Nowbuttton", "BaseballBit");
    prefs.Commit();
}

// One frame of the game on disk: a float key written, then the frame's commit.
void BM_DiskWritePerFrame(benchmark::State& state) {
    TempDir dir;
    auto prefs = engine::Prefs::Open(dir.path);
    SeedKeys(*prefs);
    unsigned n = 0;
    {
        AllocCounter allocs(state);
        for (auto _ : state) {
            prefs->SetFloat("MainTotalMoney", static_cast<float>(++n & 1023));
            if (!prefs->Commit()) state.SkipWithError("commit failed");
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiskWritePerFrame)->Unit(benchmark::kMicrosecond);

// A frame that changed nothing: the commit must not reach the disk.
void BM_DiskIdleFrame(benchmark::State& state) {
    TempDir dir;
    auto prefs = engine::Prefs::Open(dir.path);
    SeedKeys(*prefs);
    AllocCounter allocs(state);
    for (auto _ : state) {
        prefs->SetFloat("MainTotalMoney", 0.0f);  // the stored value: nothing to write
        benchmark::DoNotOptimize(prefs->Commit());
    }
}
BENCHMARK(BM_DiskIdleFrame);

// Writes of existing keys between commits (many hits in one frame), on a disk-backed store.
void BM_SteadyWritesBetweenCommits(benchmark::State& state) {
    TempDir dir;
    auto prefs = engine::Prefs::Open(dir.path);
    SeedKeys(*prefs);
    unsigned n = 0;
    int level = 0;
    {
        AllocCounter allocs(state);
        for (auto _ : state) {
            prefs->SetFloat("MainTotalMoney", static_cast<float>(++n & 1023));
            prefs->SetInt("UpperRightPoint", level ^= 1);
            prefs->SetString("Nowbuttton", level ? "Axe" : "BaseballBit");
            benchmark::DoNotOptimize(prefs->GetFloat("MainTotalMoney", 0.0f));
        }
    }
    prefs->Commit();
}
BENCHMARK(BM_SteadyWritesBetweenCommits);

// The same writes with a commit each iteration on the in-memory store: the bookkeeping alone.
void BM_InMemoryWriteAndCommit(benchmark::State& state) {
    auto prefs = engine::Prefs::InMemory();
    SeedKeys(*prefs);
    unsigned n = 0;
    int level = 0;
    AllocCounter allocs(state);
    for (auto _ : state) {
        prefs->SetFloat("MainTotalMoney", static_cast<float>(++n & 1023));
        prefs->SetInt("UpperRightPoint", level ^= 1);
        prefs->SetString("Nowbuttton", level ? "Axe" : "BaseballBit");
        benchmark::DoNotOptimize(prefs->Commit());
    }
}
BENCHMARK(BM_InMemoryWriteAndCommit);

}  // namespace
