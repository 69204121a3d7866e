/*
 * Checks which sounds play, how loud, and what is logged when one cannot. The first group runs the
 * main scene with seeded switches, triggers purchases, hits or direct calls, and reads the result
 * from the sources, the audio system's play records and the log. The second group builds small
 * scenes by hand for setups the main scene does not have: two sources of one name, an inactive
 * source, and no audio service.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/arena/HitEffects.h"
#include "game/attacks/ControlUI.h"
#include "game/economy/CoinManager.h"
#include "game/framework/FuncManager.h"
#include "game/settings/AudioManager.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

constexpr const char* kSounds[] = {"smash", "coin", "upgrade", "denied"};

// Counts lines, not occurrences: each comparison adds 0 or 1, so a line holding the text twice
// still counts once.
int LinesWith(const std::string& text) {
    int count = 0;
    for (const auto& line : engine::Log::Lines()) count += line.text.find(text) != std::string::npos;
    return count;
}

class AudioManagerTest : public MainSceneTest {
  protected:
    // Throws rather than returning null, so a source missing from the scene ends the test with its
    // name instead of a crash.
    engine::AudioSource& Source(const std::string& name) {
        auto* source = Object("Services/Audio/" + name).GetComponent<engine::AudioSource>();
        if (!source) throw std::runtime_error("no sound source " + name);
        return *source;
    }
    AudioManager& Service() { return FuncManager::GetManager<AudioManager>(); }
    // Silences what the first frames may have started, so that a later isPlaying can be put down
    // to the action under test.
    void Hush() {
        for (const char* name : kSounds) Source(name).Stop();
    }
};

TEST_F(AudioManagerTest, TheServiceOwnsTheScenesSourcesQuietUntilAsked) {
    Start();
    AudioManager& audio = Service();
    ASSERT_EQ(audio.audioSources.size(), std::size(kSounds));
    for (const char* name : kSounds) {
        engine::AudioSource& source = Source(name);
        EXPECT_EQ(source.clip, name);
        EXPECT_FALSE(source.playOnAwake) << name;
        EXPECT_EQ(source.volume(), 1.0f) << name << ": a fresh store has sound on";
        EXPECT_FALSE(source.isPlaying()) << name;
    }
    EXPECT_EQ(audio.soundSwitch(), 1);
    EXPECT_EQ(audio.vibratorSwitch(), 1);
}

TEST_F(AudioManagerTest, HitsAndPurchasesPlayTheirSoundsAtTheSwitchVolume) {
    struct Case {
        // The action must change the balance, down for a purchase and up for a paid hit, and start
        // its sound before it returns, as the checks follow with no frame between.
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
             // The button's state is updated and a frame passes before the click, so that the
             // click meets the bar as it then stands.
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
    // Switching sound off mutes but does not suppress: the source still counts as playing and the
    // play is still recorded, with volume 0.
    for (int sound : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (sound ? ", sound on" : ", sound off"));
            Start([sound](engine::Prefs& p) {
                p.SetFloat("MainTotalMoney", 100000);
                p.SetInt("UpperLeftPoint", 0);
                p.SetInt("sound", sound);
            });
            Hush();
            const double before = CoinManager::coin;
            const uint64_t playsBefore = engine().Get<engine::Audio>().totalPlays();
            try {
                c.act();
            } catch (const std::exception& e) {
                // A throwing action fails its own case only; the loop goes on with the rest.
                ADD_FAILURE() << e.what();
                continue;
            }
            EXPECT_NE(CoinManager::coin, before) << "it did happen";
            EXPECT_TRUE(Source(c.plays).isPlaying());
            EXPECT_FALSE(Source(c.quiet).isPlaying());
            const auto plays = engine().Get<engine::Audio>().Plays();
            // Must come before the look at the last play: without a new play, back() would read an
            // old record or an empty list.
            ASSERT_GT(engine().Get<engine::Audio>().totalPlays(), playsBefore);
            EXPECT_EQ(plays.back().clip, c.plays);
            EXPECT_EQ(plays.back().volume, float(sound));
        }
    }
}

TEST_F(AudioManagerTest, PlaySoundLeavesAPlayingSourceAloneUnlessItMayOverlap) {
    Start();
    AudioManager& audio = Service();
    engine::Audio& system = engine().Get<engine::Audio>();
    audio.PlaySound("smash");
    ASSERT_TRUE(Source("smash").isPlaying());
    const uint64_t started = system.totalPlays();

    audio.PlaySound("smash", false);
    EXPECT_EQ(system.totalPlays(), started) << "playing and no overlap: undisturbed";
    EXPECT_TRUE(Source("smash").isPlaying());

    // The second argument allows a restart and the third sets looping. The play count rises by
    // exactly one, which tells a restart from a source that simply went on.
    audio.PlaySound("smash", true, true);
    EXPECT_EQ(system.totalPlays(), started + 1) << "overlap: restarted";
    EXPECT_TRUE(Source("smash").loop);
    EXPECT_TRUE(Source("smash").isPlaying());

    // A stopped source plays whatever overLap says.
    Source("coin").Stop();
    // With overlap refused, only a source that is already playing is left alone; this one was
    // stopped, so it starts, and without looping.
    audio.PlaySound("coin", false);
    EXPECT_TRUE(Source("coin").isPlaying());
    EXPECT_FALSE(Source("coin").loop);
}

TEST_F(AudioManagerTest, StoredSwitchesOutsideZeroToOneReadAsOnAndTheNextToggleStoresZero) {
    struct Case {
        const char* key;
        int stored;
    };
    const Case cases[] = {{"sound", 7}, {"sound", -1}, {"vibrator", -3}, {"vibrator", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        Start([&](engine::Prefs& p) { p.SetInt(c.key, c.stored); });
        AudioManager& audio = Service();
        const bool sound = std::string(c.key) == "sound";
        EXPECT_EQ(sound ? audio.soundSwitch() : audio.vibratorSwitch(), 1);
        EXPECT_EQ(LinesWith("the stored \"" + std::string(c.key) + "\" is " + std::to_string(c.stored)), 1);
        if (sound) {
            EXPECT_EQ(Source("coin").volume(), 1.0f);
            // The toggle works from the value as read, not as stored: a stored 7 reads as 1, and 1
            // − 1 stores 0. Taken from the raw number it would store 1 − 7 = −6.
            audio.soundSwitch(1 - audio.soundSwitch());
        } else {
            audio.vibratorSwitch(1 - audio.vibratorSwitch());
        }
        EXPECT_EQ(prefs().GetInt(c.key, -1), 0);
    }
}

TEST_F(AudioManagerTest, WhereTheTwoVibrationKeysDisagreeTheServiceKeyCounts) {
    struct Case {
        int vibrator, vibratorEnable, reads;
    };
    // A VibratorEnable of 0 or 1 wins over vibrator, in both directions. The 5 is out of range, so
    // it is passed over: vibrator keeps its 0 and no disagreement is logged.
    const Case cases[] = {{1, 0, 0}, {0, 1, 1}, {0, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("vibrator " + std::to_string(c.vibrator) + ", VibratorEnable " +
                     std::to_string(c.vibratorEnable));
        Start([&](engine::Prefs& p) {
            p.SetInt("vibrator", c.vibrator);
            p.SetInt("VibratorEnable", c.vibratorEnable);
        });
        AudioManager& audio = Service();
        EXPECT_EQ(audio.vibratorSwitch(), c.reads);
        // Reading twice shows that the answer is stable and, with the log check below, that the
        // disagreement is reported once and not at each read.
        EXPECT_EQ(audio.vibratorSwitch(), c.reads);
        EXPECT_EQ(prefs().GetInt("vibrator", -1), c.reads) << "rewritten to match";
        EXPECT_EQ(LinesWith("disagrees with \"VibratorEnable\""), c.reads == c.vibrator ? 0 : 1);
    }
}

// The second request for the unknown name stays silent in the log, so a sound asked for often
// cannot flood it.
TEST_F(AudioManagerTest, AMissingSourceLogsOnceAndTheOthersStillPlay) {
    Start();
    AudioManager::Play("glassbreak");
    AudioManager::Play("glassbreak");
    EXPECT_EQ(LinesWith("no sound source \"glassbreak\""), 1);
    AudioManager::Play("upgrade");
    EXPECT_TRUE(Source("upgrade").isPlaying());
}

using AudioServiceTest = GameTest;

TEST_F(AudioServiceTest, ANameBorneByTwoSourcesPlaysNothingAndInactiveSourcesAreNotOwned) {
    engine::GameObject& root = scene().CreateObject("Services");
    root.AddComponent<FuncManager>();
    engine::GameObject& audioObject = scene().CreateObject("Audio", &root.transform());
    auto add = [&](const char* name, bool active) -> engine::AudioSource& {
        engine::GameObject& object = scene().CreateObject(name, &audioObject.transform());
        auto& source = object.AddComponent<engine::AudioSource>();
        source.clip = "coin";
        // Keeps the sources from starting by themselves, so a playing source could only come from
        // PlaySound.
        source.playOnAwake = false;
        object.SetActive(active);
        return source;
    };
    engine::AudioSource& first = add("coin", true);
    engine::AudioSource& second = add("coin", true);
    engine::AudioSource& hidden = add("upgrade", false);
    // Added after the sources exist and before the first frame, so that they are there when the
    // service collects them.
    AudioManager& audio = audioObject.AddComponent<AudioManager>();
    Frames(1);

    EXPECT_EQ(audio.audioSources.size(), 2u) << "the inactive source is not collected";
    audio.PlaySound("coin", true);
    audio.PlaySound("coin", true);
    EXPECT_FALSE(first.isPlaying());
    EXPECT_FALSE(second.isPlaying());
    // The message counts the bearers of the name and appears once for the two requests. Neither
    // source is picked, as the name does not say which is meant.
    EXPECT_EQ(LinesWith("2 sound sources are named \"coin\"; none plays"), 1);

    // Turning sound off reaches only the collected sources: both coins drop to volume 0 while the
    // inactive one keeps 1.
    audio.soundSwitch(0);
    EXPECT_EQ(first.volume(), 0.0f);
    EXPECT_EQ(hidden.volume(), 1.0f) << "not owned, not governed";
}

// The first engine has a manager root but no audio service, and it is destroyed at the end of its
// block before the second is built. A failed lookup remembered beyond that scene would leave the
// second one silent, although its service and source are in place.
TEST_F(AudioServiceTest, WithoutTheServiceNothingPlaysAndTheNextSceneFindsItsOwn) {
    {
        engine::Engine first(1, "Main");
        first.scene().CreateObject("Services").AddComponent<FuncManager>();
        first.Frame(0.25f);
        AudioManager::Play("coin");
        AudioManager::Play("coin");
        EXPECT_EQ(LinesWith("no service AudioManager"), 1);
    }
    engine::Engine second(1, "Main");
    engine::GameObject& root = second.scene().CreateObject("Services");
    root.AddComponent<FuncManager>();
    engine::GameObject& audioObject = second.scene().CreateObject("Audio", &root.transform());
    auto& coin =
        second.scene().CreateObject("coin", &audioObject.transform()).AddComponent<engine::AudioSource>();
    coin.clip = "coin";
    coin.playOnAwake = false;
    audioObject.AddComponent<AudioManager>();
    second.Frame(0.25f);
    AudioManager::Play("coin");
    EXPECT_TRUE(coin.isPlaying()) << "what the last scene lacked is looked for again";
}

}  // namespace
}  // namespace game::test
