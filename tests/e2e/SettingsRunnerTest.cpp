// The settings button, the sounds and the vibrations as the runner sees them on the shipped scene.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

class SettingsRunnerTest : public RunnerTest {
  protected:
    // Ten seconds of the fresh game (its bat worker hits about once a second), with `script`.
    Json Play(const std::string& script) {
        // Both files and data_ are reused, so a second Play within a test starts from what the
        // first one saved.
        const fs::path dump = dir_ / "out.json", file = dir_ / "play.script";
        WriteFile(file, script);
        const Outcome run =
            Run(Headless({"--frames", "600", "--script", file.string(), "--dump-state", dump.string()}));
        // ASSERT cannot be used in a function that returns a value. If no dump was written, the
        // parse below throws on the empty text and the test fails there.
        EXPECT_EQ(run.status, 0) << run.err;
        return Json::parse(ReadFile(dump));
    }
    // The "smash" plays of a dump with a frame strictly greater than `after`, in the dump's order.
    // They are copies, so they stay valid without the dump.
    static std::vector<Json> Smashes(const Json& dump, long long after) {
        std::vector<Json> out;
        for (const auto& play : dump["audio"]["plays"])
            if (play["clip"] == "smash" && play["frame"].get<long long>() > after) out.push_back(play);
        return out;
    }
};

// The toggle's click lands with the release, before frame 9 runs.
constexpr long long kToggled = 10;

TEST_F(SettingsRunnerTest, TheSoundToggleStoresOffAndEveryLaterHitPlaysSilently) {
    const Json loud = Play("");
    // Makes sure there are hits to compare; with none, the checks on the quiet run would pass
    // without proving anything.
    ASSERT_FALSE(Smashes(loud, kToggled).empty()) << "the worker hits within ten seconds";
    for (const auto& play : Smashes(loud, 0)) EXPECT_EQ(play["volume"], 1.0) << play;

    // The toggle sits under the settings button, so that button is clicked first. The two frames
    // between the clicks let the first be released before the second begins.
    const Json quiet = Play("5 click UI/SettingBtn\n7 click UI/SettingBtn/S-On-OFF\n");
    const Json* sound = Pref(quiet, "sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ((*sound)["value"], 0);
    const auto later = Smashes(quiet, kToggled);
    // Turning sound off must change the volume and nothing else: a play is still recorded for each
    // hit, at volume 0, so the counts of the two runs have to match.
    EXPECT_EQ(later.size(), Smashes(loud, kToggled).size()) << "the hits still happen";
    for (const auto& play : later) EXPECT_EQ(play["volume"], 0.0) << play;
}

TEST_F(SettingsRunnerTest, TurningVibrationOffStopsTheHitsVibrations) {
    // The player's own hits vibrate: a tap at the character every second.
    std::string taps;
    // Taps at frames 30, 90 and so on up to 570, ten in all. The check for more than 3 leaves room
    // for taps that miss.
    for (int frame = 30; frame < 600; frame += 60) taps += std::to_string(frame) + " tap-at Character/Hips\n";
    const Json felt = Play(taps);
    EXPECT_GT(felt["haptics"]["totalCalls"].get<int>(), 3) << "tap hits vibrate";

    const fs::path mid = dir_ / "mid.json";
    // The toggle has landed before frame 9 and the first tap comes at 30, so the dump at 12 holds
    // the count after the toggle and before any tap. An equal count at the end means that no tap
    // vibrated.
    const Json still =
        Play("5 click UI/SettingBtn\n7 click UI/SettingBtn/V-On-OFF\n12 dump " + mid.string() + "\n" + taps);
    const Json atToggle = Json::parse(ReadFile(mid));
    EXPECT_EQ((*Pref(still, "vibrator"))["value"], 0);
    EXPECT_EQ((*Pref(still, "VibratorEnable"))["value"], 0);
    // Shows that the hits went on, so the unchanged count cannot come from a game in which nothing
    // was hit.
    EXPECT_FALSE(Smashes(still, kToggled).empty()) << "the hits still happen";
    EXPECT_EQ(still["haptics"]["totalCalls"], atToggle["haptics"]["totalCalls"]);
    EXPECT_TRUE(still["haptics"]["calls"].is_array());
}

// Both lists must be there as empty arrays when nothing has happened, so a reader of the dump can
// loop over them without first checking that they exist. The analytics list already has its first
// event after two frames.
TEST_F(SettingsRunnerTest, TheDumpAlwaysHoldsTheVibrationAndSoundLists) {
    const fs::path dump = dir_ / "out.json";
    const Outcome run = Run(Headless({"--frames", "2", "--dump-state", dump.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = Json::parse(ReadFile(dump));
    ASSERT_TRUE(state["haptics"]["calls"].is_array());
    EXPECT_TRUE(state["haptics"]["calls"].empty()) << "nothing vibrated yet";
    ASSERT_TRUE(state["audio"]["plays"].is_array());
    EXPECT_TRUE(state["audio"]["plays"].empty()) << "nothing sounded yet";
    ASSERT_TRUE(state["analytics"]["events"].is_array());
    EXPECT_EQ(state["analytics"]["events"][0]["event"], "initialize");
    EXPECT_TRUE(fs::exists(data_ / "analytics.jsonl"));
}

}  // namespace
}  // namespace e2e
