// The player's taps and clicks as the runner's script plays them on the shipped scene.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

// Each test gives a short input script and starting prefs to a new headless run of the game, then
// judges the JSON state which that run dumps at its end. Play does the run, and the static helpers
// read the balance, the vibration count and object activity out of the dump. No save carries over
// between runs, so the expected amounts follow from the prefs passed in.
constexpr const char* kSlots[] = {"UpperLeftPoint",      "UpperRightPoint",      "DownLeftPoint",
                                  "DownRightPoint",      "RemoteUpperLeftPoint", "RemoteUpperRightPoint",
                                  "RemoteLeftMidPoint",  "RemoteRightMidPoint",  "RemoteDownLeftPoint",
                                  "RemoteDownRightPoint"};

class TapAttackRunnerTest : public RunnerTest {
  protected:
    // Runs `frames` frames of the script on a new store holding `prefs`; the final dump.
    Json Play(const std::string& script, int frames, const std::vector<std::string>& prefs) {
        // The table test below calls Play four times in one fixture; a save left from the first
        // hit would make the second balance 4 instead of 2.
        fs::remove_all(data_);
        const fs::path scriptFile = dir_ / "script.txt", dump = dir_ / "out.json";
        WriteFile(scriptFile, script);
        std::vector<std::string> args{"--frames",          std::to_string(frames), "--script",
                                      scriptFile.string(), "--dump-state",         dump.string()};
        for (const auto& pref : prefs) {
            args.push_back("--set-pref");
            args.push_back(pref);
        }
        const Outcome run = Run(Headless(args));
        // ASSERT_EQ needs a void function, so a bad exit is only recorded here and the dump is
        // still read if there is one.
        EXPECT_EQ(run.status, 0) << run.err;
        if (!fs::exists(dump)) return Json::object();
        return Json::parse(ReadFile(dump));
    }
    static std::vector<std::string> NoWorkers() {
        std::vector<std::string> prefs;
        // A stored -1 leaves the slot empty, as in UpperLeftPoint=int:-1, so no worker adds to
        // what the tap earns.
        for (const char* slot : kSlots) prefs.push_back(std::string(slot) + "=int:-1");
        return prefs;
    }
    static double Money(const Json& dump) {
        const Json* balance = Pref(dump, "MainTotalMoney");
        // A balance that was never stored counts as 0, which is what the tap beside the body
        // expects.
        return balance ? (*balance)["value"].get<double>() : 0;
    }
    // The device section appears once something asked for a vibration.
    static int Vibrations(const Json& dump) {
        return dump.contains("haptics") ? dump["haptics"]["totalCalls"].get<int>() : 0;
    }
    static bool Active(const Json& dump, const std::string& path) {
        for (const auto& object : dump["objects"])
            if (object["path"] == path) return object["active"].get<bool>();
        return false;
    }
};

TEST_F(TapAttackRunnerTest, ATapAtABodyPartPaysAndATapBesideItDoesNot) {
    struct Case {
        const char* target;
        bool pays;
    };
    for (const Case c :
         {Case{"Character/Hips/Spine/Chest", true}, Case{"Character/Hips/Spine/Chest/Head", true},
          Case{"Character/Hips/LeftUpperLeg", true}, Case{"Slots/CloseRing/DownLeftPoint", false}}) {
        SCOPED_TRACE(c.target);
        const Json dump = Play("5 tap-at " + std::string(c.target) + "\n", 40, NoWorkers());
        if (c.pays) {
            EXPECT_EQ(Money(dump), 2) << "the bat's hit";
            EXPECT_EQ(Vibrations(dump), 1);
        } else {
            EXPECT_EQ(Money(dump), 0);
            EXPECT_EQ(Vibrations(dump), 0);
        }
        for (const auto& line : dump["log"]) EXPECT_NE(line["level"], "error") << line["text"];
    }
}

TEST_F(TapAttackRunnerTest, ClickingAddFillsTheFirstEmptyCloseSlotAndPaysItsPrice) {
    const Json dump = Play("2 click UI/UpgradePanel/Add\n", 6, {"MainTotalMoney=float:1000"});
    const Json* slot = Pref(dump, "UpperRightPoint");
    ASSERT_NE(slot, nullptr) << "the fresh game's bat stands upper left; upper right is the first empty one";
    // 0 is the level of the new worker; an empty slot holds -1.
    EXPECT_EQ((*slot)["value"], 0);
    EXPECT_TRUE(Active(dump, "Slots/CloseRing/UpperRightPoint/AIBaseballBit"));
    EXPECT_EQ(Money(dump), 1000 - 25);
    const Json* price = Pref(dump, "AddPeopleNowMoney");
    ASSERT_NE(price, nullptr);
    // 25 × 1.35 is 33.75, so 33 means the fraction is dropped; rounding would give 34.
    EXPECT_EQ((*price)["value"], 33) << "25 × 1.35, whole units";
    EXPECT_EQ(Vibrations(dump), 1);
    // No entry for the later slots means that one click filled one slot.
    for (const char* other : {"DownLeftPoint", "DownRightPoint"})
        EXPECT_EQ(Pref(dump, other), nullptr) << other;
}

}  // namespace
}  // namespace e2e
