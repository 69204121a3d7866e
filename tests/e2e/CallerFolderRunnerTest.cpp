// Relative paths mean the folder the game was started in, and the game finds its own assets from
// anywhere: run.sh relies on both when it starts the game in the caller's folder.
#include "e2e/RunnerFixture.h"

namespace e2e {
namespace {

TEST_F(RunnerTest, RelativePathsAreTheCallersFolder) {
    cwd_ = dir_ / "caller";
    fs::create_directories(cwd_);
    TinyScene();
    WriteFile(cwd_ / "play.script", "2 dump mid.json\n");

    const Outcome tiny = Run({"--headless", "--frames", "5", "--scene", "../tiny.json", "--data-dir", "save",
                              "--script", "play.script", "--dump-state", "end.json"});
    ASSERT_EQ(tiny.status, 0) << tiny.err;
    for (const char* file : {"save/prefs.db", "mid.json", "end.json"})
        EXPECT_TRUE(fs::exists(cwd_ / file)) << file;
    EXPECT_EQ(Json::parse(ReadFile(cwd_ / "end.json"))["scene"], "Tiny");

    // The game's own scene, found beside the executable rather than under the caller's folder.
    const Outcome main =
        Run({"--headless", "--frames", "5", "--data-dir", "main", "--dump-state", "main.json"});
    ASSERT_EQ(main.status, 0) << main.err;
    EXPECT_EQ(Json::parse(ReadFile(cwd_ / "main.json"))["scene"], "Main");

    const Outcome simulated = Run({"simulate", "--minutes", "1", "--out", "report"});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    for (const char* file : {"timeline.csv", "report.md"})
        EXPECT_TRUE(fs::exists(cwd_ / "report" / file)) << file;
}

}  // namespace
}  // namespace e2e
