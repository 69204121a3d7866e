// The same seed and script give the same run, byte for byte; another seed gives another run.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

// Three adds and three merges make a knife thrower (it picks its target point at random), and
// taps on the character spill blood (particle systems seed themselves from the game's numbers).
constexpr const char* kScript =
    "2 click UI/UpgradePanel/Add\n"
    "5 click UI/UpgradePanel/Add\n"
    "8 click UI/UpgradePanel/Add\n"
    "11 click UI/UpgradePanel/Merge\n"
    "14 click UI/UpgradePanel/Merge\n"
    "17 click UI/UpgradePanel/Merge\n"
    "30 tap-at Character/Hips/Spine/Chest\n"
    "60 tap-at Character/Hips/Spine/Chest/Head\n"
    "90 tap-at Character/Hips/LeftUpperLeg\n";

class DeterminismTest : public RunnerTest {
  protected:
    // The dump of a 400-frame run of the script on a new store, as it stands on disk.
    std::string Play(int seed) {
        fs::remove_all(data_);
        const fs::path script = dir_ / "script.txt", dump = dir_ / "out.json";
        WriteFile(script, kScript);
        fs::remove(dump);
        const Outcome run =
            Run(Headless({"--seed", std::to_string(seed), "--frames", "400", "--script", script.string(),
                          "--set-pref", "MainTotalMoney=float:100000", "--dump-state", dump.string()}));
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadFile(dump);
    }
};

TEST_F(DeterminismTest, OneSeedGivesTheSameDumpAndAnotherSeedADifferentOne) {
    const std::string first = Play(11);
    ASSERT_FALSE(first.empty());
    const Json state = Json::parse(first);
    const Json* thrower = Pref(state, "RemoteUpperLeftPoint");
    ASSERT_NE(thrower, nullptr) << "the merges made no remote worker";
    ASSERT_EQ((*thrower)["value"], 2) << "the knife, a thrower";

    EXPECT_TRUE(Play(11) == first) << "the same seed and script gave another dump";
    EXPECT_FALSE(Play(12) == first) << "another seed gave the same dump: is the seed used?";
}

}  // namespace
}  // namespace e2e
