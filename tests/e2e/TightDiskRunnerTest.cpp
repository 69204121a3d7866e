// The game on a 2 MB disk, through the real executable: what it had at exit is what it restores.
#include "tests/e2e/RunnerFixture.h"
#include "tests/engine/prefs/Mounts.h"

namespace e2e {
namespace {

// Plays 12000 frames with the save on a small tmpfs, then starts the game again on that save and
// compares the balances in the two state dumps. The second start runs zero frames, so it reports
// what was loaded without time to earn more. Where the disk cannot be mounted, the test skips
// itself.
TEST_F(RunnerTest, ALongRunOnTwoMegabytesRestoresTheBalanceItEndedWith) {
    engine::test::Mount disk;
    if (const std::string why = disk.Tmpfs(dir_ / "disk", 2 << 20); !why.empty())
        GTEST_SKIP() << why << "; needs root to mount a small disk";
    // Only the save lies on the mounted disk; the dumps go beside it and take none of its 2 MB.
    const fs::path save = dir_ / "disk" / "e", atExit = dir_ / "exit.json", restored = dir_ / "restored.json";
    // Ten busy workers change the balance nearly every frame, so nearly every frame commits.
    std::vector<std::string> args{"--headless", "--data-dir",   save.string(),  "--frames",
                                  "12000",      "--dump-state", atExit.string()};
    for (const char* slot : {"UpperLeftPoint", "UpperRightPoint", "DownLeftPoint", "DownRightPoint",
                             "RemoteUpperLeftPoint", "RemoteUpperRightPoint", "RemoteLeftMidPoint",
                             "RemoteRightMidPoint", "RemoteDownLeftPoint", "RemoteDownRightPoint"}) {
        args.push_back("--set-pref");
        args.push_back(std::string(slot) + "=int:5");
    }
    const Outcome run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Checked apart from the status, so a save error that the game survives still fails the test.
    EXPECT_EQ(run.err.find("cannot save"), std::string::npos) << run.err;
    const Outcome again =
        Run({"--headless", "--data-dir", save.string(), "--frames", "0", "--dump-state", restored.string()});
    ASSERT_EQ(again.status, 0) << again.err;

    const Json exitState = Json::parse(ReadFile(atExit)), restoredState = Json::parse(ReadFile(restored));
    const Json* ended = Pref(exitState, "MainTotalMoneyExact");
    const Json* back = Pref(restoredState, "MainTotalMoneyExact");
    ASSERT_NE(ended, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_GT(std::stod((*ended)["value"].get<std::string>()), 10000.0) << "the run earned something";
    // The exact balance is stored as text, so this compares every digit, with no rounding through
    // a double.
    EXPECT_EQ((*back)["value"], (*ended)["value"]);
}

}  // namespace
}  // namespace e2e
