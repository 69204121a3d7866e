// The store's cost on the web, where the main thread writes between frames: ten minutes of play's
// write pattern (every frame a paid hit's two balance writes, a purchase's few keys now and then) on
// a store on the in-memory file system the page keeps in IndexedDB, beside the same frames on a store
// that never writes. The frames run faster than real time, so the file is written at a frame a
// second, as the store does at the game's pace. Prints the time a second of play spends in each.
// Run under node: node --no-experimental-fetch store-commit-bench.js
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/prefs/Prefs.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFramesPerSecond = 60;
constexpr int kSeconds = 600;

// Seconds spent in the store's calls over the frames.
double Play(engine::Prefs& prefs) {
    double money = 80;
    std::chrono::nanoseconds spent{0};
    char exact[32];
    for (int frame = 0; frame < kFramesPerSecond * kSeconds; ++frame) {
        money += 1.2;
        const auto start = Clock::now();
        prefs.SetFloat("MainTotalMoney", float(money));
        std::snprintf(exact, sizeof exact, "%.17g", money);
        prefs.SetString("MainTotalMoneyExact", exact);
        if (frame % 900 == 0) {
            prefs.SetFloat("AddPeopleNowMoney", float(frame));
            prefs.SetInt("addPeopleLeve1", frame / 900);
            prefs.SetInt("RemoteLeftMidPoint", frame / 900 % 8);
        }
        if (frame % kFramesPerSecond == kFramesPerSecond - 1) prefs.Submit();
        spent += Clock::now() - start;
    }
    const auto start = Clock::now();
    prefs.Commit();
    spent += Clock::now() - start;
    return std::chrono::duration<double>(spent).count();
}

}  // namespace

int main() {
    for (int run = 0; run < 3; ++run) {
        auto memory = engine::Prefs::InMemory();
        const double baseline = Play(*memory);
        auto file = engine::Prefs::Open("/save-" + std::to_string(run), engine::Prefs::Writer::Caller,
                                        std::chrono::milliseconds(0));
        int writes = 0;
        file->SetOnWritten([&] { ++writes; });
        const double onFile = Play(*file);
        std::printf(
            "run %d: store on file %.3f ms per second of play (%d writes), in memory %.3f ms; "
            "the writes cost %.3f ms per second of play\n",
            run, onFile * 1000 / kSeconds, writes, baseline * 1000 / kSeconds,
            (onFile - baseline) * 1000 / kSeconds);
    }
}
