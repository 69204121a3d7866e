/*
 * Tests playing sounds by name, with the sources sitting below an Audio object at the root of the
 * scene. Game actions are checked by which source ends up playing, and missing names are played
 * twice so that the log shows a single report. The last test runs two engines one after the other
 * to show that a failed lookup is not carried into the next scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/arena/HitEffects.h"
#include "game/attacks/ControlUI.h"
#include "game/economy/CoinManager.h"
#include "game/settings/Sounds.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

// Searches the whole log, so expecting exactly 1 relies on no earlier line holding the same text.
int LinesWith(const std::string& text) {
    int count = 0;
    for (const auto& line : engine::Log::Lines()) count += line.text.find(text) != std::string::npos;
    return count;
}

class SoundsTest : public MainSceneTest {
  protected:
    // Throws when the component is missing, so a test stops with the source's name instead of
    // using a null pointer.
    engine::AudioSource& Source(const std::string& name) {
        auto* source = Object("Audio/" + name).GetComponent<engine::AudioSource>();
        if (!source) throw std::runtime_error("no sound source " + name);
        return *source;
    }
    // Silences whatever the start of the scene set off, so that a playing source later on must
    // come from the action under test.
    void Hush() {
        for (const char* name : {"smash", "coin", "upgrade"}) Source(name).Stop();
    }
};

TEST_F(SoundsTest, TheSceneHoldsTheSourcesQuietUntilAsked) {
    Start();
    for (const char* name : {"smash", "coin", "upgrade"}) {
        engine::AudioSource& source = Source(name);
        EXPECT_EQ(source.clip, name);
        EXPECT_FALSE(source.playOnAwake) << name;
        EXPECT_EQ(source.volume(), 1.0f) << name;
    }
    // The hit sound is left out here, because workers may already be hitting.
    EXPECT_FALSE(Source("coin").isPlaying());
    EXPECT_FALSE(Source("upgrade").isPlaying());
}

TEST_F(SoundsTest, HitsAndPurchasesPlayTheirSounds) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* plays;
        const char* quiet;  // the other purchase sound; workers may be hitting meanwhile
    };
    const Case cases[] = {
        {"add a worker", [this] { Click("UI/UpgradePanel/Add"); }, "upgrade", "coin"},
        {"raise earnings", [this] { Click("UI/UpgradePanel/Earning"); }, "upgrade", "coin"},
        {"buy a weapon",
         [this] {
             // The weapon button gets a state update and a frame before the click, which the
             // upgrade buttons do not need.
             ControlUI::instance->UpdateButtonState("Axe");
             Frames(1);
             Click("UI/WeaponBar/Axe");
         },
         "coin", "upgrade"},
        {"a paid hit",
         [] {
             PayHit(5, {0, 1, 0});
         },
         "smash", "coin"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so money spent in one is not missing in the next.
        Start([](engine::Prefs& p) {
            p.SetFloat("MainTotalMoney", 100000);
            p.SetInt("UpperLeftPoint", 0);
        });
        Hush();
        // The balance must change in either direction: down for a purchase, up for a paid hit.
        const double before = CoinManager::coin;
        try {
            c.act();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
            // The checks below would mean nothing if the action was cut short.
            continue;
        }
        EXPECT_NE(CoinManager::coin, before) << c.what << ": it did happen";
        EXPECT_TRUE(Source(c.plays).isPlaying()) << c.what;
        EXPECT_FALSE(Source(c.quiet).isPlaying()) << c.what;
    }
}

TEST_F(SoundsTest, AMissingSourceLogsOnceAndPlaysNothing) {
    Start();
    Sounds::Play("glassbreak");
    Sounds::Play("glassbreak");
    EXPECT_EQ(LinesWith("no sound source \"glassbreak\""), 1);

    // A source removed while the game runs is looked up again, then missed once.
    Sounds::Play("coin");
    // The coin was played just before, so its lookup had already succeeded. The calls below must
    // notice that the source is gone instead of using the old result.
    scene().Destroy(Object("Audio/coin"));
    Frames(1);
    Sounds::Play("coin");
    Sounds::Play("coin");
    EXPECT_EQ(LinesWith("no sound source \"coin\""), 1);
    Sounds::Play("upgrade");
    EXPECT_TRUE(Source("upgrade").isPlaying()) << "the other sources still play";
}

TEST(SoundsSceneTest, LookupsBelongToTheirScene) {
    // This test has no fixture and counts lines about a missing coin, which the test above also
    // logs, so leftover lines would spoil the count.
    engine::Log::ClearLines();
    {
        engine::Engine first(1, "Main");
        first.scene().CreateObject("Nothing");
        first.Frame(0.25f);
        Sounds::Play("coin");
        EXPECT_EQ(LinesWith("no sound source \"coin\""), 1);
    }
    engine::Engine second(1, "Main");
    engine::GameObject& audio = second.scene().CreateObject(Sounds::kAudioObject);
    auto& coin = second.scene().CreateObject("coin", &audio.transform()).AddComponent<engine::AudioSource>();
    coin.clip = "coin";
    // Otherwise the source could start by itself, and finding it playing would prove nothing.
    coin.playOnAwake = false;
    second.Frame(0.25f);
    Sounds::Play("coin");
    EXPECT_TRUE(coin.isPlaying()) << "what the last scene lacked is looked for again";
}

}  // namespace
}  // namespace game::test
