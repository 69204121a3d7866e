// Main-thread heap allocations of the full arena once it runs steadily. The counter replaces malloc,
// so this program is not built with the sanitizers (they replace it too).
#include <gtest/gtest.h>

#include "bench/AllocationCounter.h"
#include "bench/FullArena.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/arena/HitEffects.h"
#include "game/attacks/ControlUI.h"
#include "game/attacks/WeaponButtonFeedback.h"
#include "game/economy/CoinManager.h"

namespace {

constexpr int kMinute = 3600;

engine::Vector3 Hips(engine::Engine& engine) {
    return engine.scene().Find("Character/Hips")->transform().position();
}

void PaidHits(engine::Engine& engine, int hits) {
    const engine::Vector3 at = Hips(engine);
    for (int i = 0; i < hits; ++i) {
        game::PayHit(1.0f, at);
        engine.prefs().Submit();
        engine.prefs().Commit();
    }
}

// Past the arena's first seconds, in which the pools fill, a minute of play allocates nothing: not a
// new record of tweens at once, nor particles, contacts, hits or texts.
TEST(SteadyFrameAllocations, AMinuteOfTheFullArenaAllocatesNothing) {
    auto engine = bench::StartFullArena();
    const long long before = bench::ThreadAllocations();
    for (int i = 0; i < kMinute; ++i) engine->Frame(bench::kFrame);
    EXPECT_EQ(bench::ThreadAllocations() - before, 0) << "in " << kMinute << " frames";
    EXPECT_EQ(bench::ErrorLines(), 0);
}

// Weapons on sale whose affordable look pulses and turns off and on as the balance passes their
// prices (set directly: the counter's text is not what is measured here).
TEST(SteadyFrameAllocations, TheAffordableLookOfWeaponsOnSaleAllocatesNothing) {
    auto engine = bench::StartFullArena();
    for (const char* weapon : {"Axe", "Knife", "Cleaver", "Shuriken", "ShurikenBig", "Revolver"})
        game::ControlUI::instance->UpdateButtonState(weapon);
    game::CoinManager::coin = 1e6;
    engine->Frame(bench::kFrame);  // the buttons turn clickable, once in a run
    auto* axe = engine->scene().Find("UI/WeaponBar/Axe")->GetComponent<game::WeaponButtonFeedback>();
    ASSERT_TRUE(axe->affordableShown());
    const long long before = bench::ThreadAllocations();
    for (int i = 0; i < kMinute; ++i) {
        if (i % 60 == 0) game::CoinManager::coin = game::CoinManager::coin > 0 ? 0 : 1e6;
        engine->Frame(bench::kFrame);
    }
    EXPECT_EQ(bench::ThreadAllocations() - before, 0) << "in " << kMinute << " frames";
}

// With --dev, frames in which no key is pressed allocate nothing, also while a toast fades out.
TEST(SteadyFrameAllocations, DeveloperModeAndAFadingToastAllocateNothing) {
    auto engine = bench::StartFullArena(nullptr, bench::kWarmUpFrames, true);
    const long long before = bench::ThreadAllocations();
    for (int i = 0; i < 120; ++i) engine->Frame(bench::kFrame);
    EXPECT_EQ(bench::ThreadAllocations() - before, 0) << "in 120 frames without a key";

    auto* toast = engine->scene().Find("UI/DevToast")->GetComponent<engine::Text>();
    engine->input().KeyDown("h");
    engine->Frame(bench::kFrame);
    engine->input().KeyUp("h");
    ASSERT_EQ(toast->text, "happy face");
    const long long fading = bench::ThreadAllocations();
    for (int i = 0; i < kMinute; ++i) engine->Frame(bench::kFrame);
    EXPECT_EQ(bench::ThreadAllocations() - fading, 0) << "in " << kMinute << " frames after the key";
    EXPECT_EQ(toast->color.a, 0) << "faded out";
}

TEST(SteadyFrameAllocations, PaidHitsAllocateNothingOnceTheirPoolsHaveGrown) {
    auto engine = bench::StartFullArena();
    // Two bursts grow the money texts' pool and tweens to a burst's size.
    for (int round = 0; round < 2; ++round) {
        PaidHits(*engine, 64);
        for (int i = 0; i < 61; ++i) engine->Frame(bench::kFrame);
    }
    const long long before = bench::ThreadAllocations();
    PaidHits(*engine, 64);
    EXPECT_EQ(bench::ThreadAllocations() - before, 0) << "in 64 paid hits";
}

TEST(SteadyFrameAllocations, TheLogReusesItsBuffers) {
    engine::Log::ClearLines();
    const long long before = bench::ThreadAllocations();
    for (int i = 0; i < 3 * static_cast<int>(engine::Log::kMaxLines); ++i)
        engine::Log::Info("a line longer than a string keeps inside itself");
    EXPECT_EQ(bench::ThreadAllocations() - before, 0);
    EXPECT_EQ(engine::Log::Lines().size(), engine::Log::kMaxLines);
}

}  // namespace
