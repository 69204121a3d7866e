/*
 * Drives the settings gear and its two toggles with simulated clicks in the started main scene,
 * then checks the sprites, scales, volumes, stored switches and haptic calls that result. Start
 * brings the scene up, optionally after a callback has seeded the store, and a click on the gear
 * unfolds the toggles before one of them is clicked. Scale stands for visibility: 0 is folded in,
 * 1 is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/settings/SettingBtn.h"
#include "game/settings/VibratorManager.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

constexpr const char* kGear = "UI/SettingBtn";
constexpr const char* kSound = "UI/SettingBtn/S-On-OFF";
constexpr const char* kVibration = "UI/SettingBtn/V-On-OFF";

class SettingBtnTest : public MainSceneTest {
  protected:
    const std::string& Sprite(const char* path) { return Object(path).GetComponent<engine::Image>()->sprite; }
    float Scale(const char* path) { return Object(path).transform().localScale().x; }
    float Volume(const char* name) {
        return Object(std::string("Services/Audio/") + name).GetComponent<engine::AudioSource>()->volume();
    }
    // A running total over the recorder's life, so tests compare two readings instead of expecting
    // an absolute number.
    size_t Vibrations() { return engine().Get<engine::Haptics>().recorder()->totalCalls(); }
};

TEST_F(SettingBtnTest, AFreshGameHasSoundAndVibrationOnAndTheTogglesFoldedIn) {
    Start();
    EXPECT_EQ(Sprite(kSound), "setting_sound_on");
    EXPECT_EQ(Sprite(kVibration), "setting_vibration_on");
    EXPECT_EQ(Scale(kSound), 0.0f);
    EXPECT_EQ(Scale(kVibration), 0.0f);
    EXPECT_EQ(Scale(kGear), 1.0f) << "only the gear shows";
    EXPECT_EQ(Volume("smash"), 1.0f);

    Click(kGear);
    EXPECT_EQ(Scale(kSound), 1.0f);
    EXPECT_EQ(Scale(kVibration), 1.0f);
    Click(kGear);
    EXPECT_EQ(Scale(kSound), 0.0f);
}

TEST_F(SettingBtnTest, TheSoundToggleSilencesEverySourceAndTwoTapsReturnToOn) {
    Start();
    Click(kGear);
    Click(kSound);
    // The default of -1 cannot be mistaken for a stored 0 or 1, so a key that was never written
    // fails here.
    EXPECT_EQ(prefs().GetInt("sound", -1), 0);
    EXPECT_EQ(Sprite(kSound), "setting_sound_off");
    for (const char* name : {"smash", "coin", "upgrade", "denied"}) EXPECT_EQ(Volume(name), 0.0f) << name;

    Click(kSound);
    EXPECT_EQ(prefs().GetInt("sound", -1), 1);
    EXPECT_EQ(Sprite(kSound), "setting_sound_on");
    for (const char* name : {"smash", "coin", "upgrade", "denied"}) EXPECT_EQ(Volume(name), 1.0f) << name;
}

TEST_F(SettingBtnTest, TheVibrationToggleSwitchesTheVibrationServiceToo) {
    Start();
    Click(kGear);
    Click(kVibration);
    EXPECT_EQ(prefs().GetInt("vibrator", -1), 0);
    EXPECT_EQ(prefs().GetInt("VibratorEnable", -1), 0);
    EXPECT_EQ(Sprite(kVibration), "setting_vibration_off");
    // Read after the click, so anything the tap itself played stays out of the comparison.
    const size_t before = Vibrations();
    VibratorManager::Trigger(0);  // what every hit does
    EXPECT_EQ(Vibrations(), before) << "off means no vibration";

    Click(kVibration);
    EXPECT_EQ(prefs().GetInt("VibratorEnable", -1), 1);
    EXPECT_EQ(Sprite(kVibration), "setting_vibration_on");
    VibratorManager::Trigger(0);
    // Exactly one more than before: neither the muted trigger nor the tap that switched vibration
    // back on added a call.
    EXPECT_EQ(Vibrations(), before + 1);
}

TEST_F(SettingBtnTest, TheIconsFollowTheStoredSwitches) {
    // The two vibration keys disagree on purpose, to show which of them the icon follows.
    Start([](engine::Prefs& p) {
        p.SetInt("sound", 0);
        p.SetInt("vibrator", 1);
        p.SetInt("VibratorEnable", 0);
    });
    EXPECT_EQ(Sprite(kSound), "setting_sound_off");
    EXPECT_EQ(Sprite(kVibration), "setting_vibration_off") << "the vibration service's switch counts";
    EXPECT_EQ(Volume("coin"), 0.0f);

    Start([](engine::Prefs& p) { p.SetInt("sound", 7); });
    EXPECT_EQ(Sprite(kSound), "setting_sound_on") << "out of range reads as on, never a bad index";
}

TEST_F(SettingBtnTest, FoldedInTogglesCannotBePressed) {
    Start();
    Click(kGear);
    // Taken while the toggle is unfolded; the raw pointer press below goes to this point of the
    // screen, whatever lies there by then.
    const auto centre = Object(kSound).GetComponent<engine::RectTransform>()->ScreenCenter();
    ASSERT_TRUE(centre);
    Click(kGear);  // folded in again
    engine().input().PointerDown(*centre);
    Frames(1);
    engine().input().PointerUp(*centre);
    Frames(1);
    // A toggle that had reacted would have stored 0 here, as the sound test shows, so an absent
    // key means the press did nothing.
    EXPECT_FALSE(prefs().HasKey("sound"));
}

}  // namespace
}  // namespace game::test
