// Headless runs without --data-dir must never play on the player's save.
#include <cstdlib>

#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

class DataFolderTest : public RunnerTest {
  protected:
    void SetUp() override {
        RunnerTest::SetUp();
        if (IsSkipped()) return;
        // The player's default folder and the system's temporary folder, both inside this test's own.
        home_ = dir_ / "xdg";
        tmp_ = dir_ / "tmp";
        fs::create_directories(home_ / "ragdoll-arena");
        fs::create_directories(tmp_);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("TMPDIR");
        RunnerTest::TearDown();
    }
    fs::path home_, tmp_;
};

TEST_F(DataFolderTest, AHeadlessRunWithoutDataDirLeavesTheDefaultFolderUntouched) {
    const fs::path dump = dir_ / "out.json";
    const Outcome run = Run({"--headless", "--frames", "30", "--set-pref", "MainTotalMoney=float:500",
                             "--dump-state", dump.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_empty(home_ / "ragdoll-arena")) << "nothing written to the player's folder";

    // It said so at the start, naming the folder it played on, and again in the summary at the end;
    // that folder is gone.
    const auto said = run.err.find("temporary save in " + tmp_.string());
    ASSERT_NE(said, std::string::npos) << run.err;
    EXPECT_EQ(said, run.err.find("temporary save")) << "first: " << run.err;
    const auto summary = run.err.find('\n') + 1;
    EXPECT_EQ(run.err.find("ragdoll-arena: ran 30 frames", summary), summary) << run.err;
    EXPECT_NE(run.err.find("; saved in " + tmp_.string(), summary), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n', summary), run.err.size() - 1) << "two lines: " << run.err;
    EXPECT_TRUE(fs::is_empty(tmp_)) << "the temporary folder is removed at exit";

    // The run itself played on a real store: the value set before the scene loaded was read.
    const Json state = Json::parse(ReadFile(dump));
    const Json* money = Pref(state, "MainTotalMoney");
    ASSERT_NE(money, nullptr);
    EXPECT_GE((*money)["value"].get<double>(), 500.0);
}

TEST_F(DataFolderTest, TwoRunsWithoutDataDirDoNotShareASave) {
    ASSERT_EQ(Run({"--headless", "--frames", "2", "--set-pref", "E2eMark=int:7"}).status, 0);
    const fs::path dump = dir_ / "second.json";
    const Outcome second = Run({"--headless", "--frames", "2", "--dump-state", dump.string()});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(Pref(Json::parse(ReadFile(dump)), "E2eMark"), nullptr);
}

TEST_F(DataFolderTest, HelpSaysWhereAHeadlessRunSaves) {
    const Outcome help = Run({"--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("headless: a fresh temporary folder, removed at exit"), std::string::npos)
        << help.out;
}

}  // namespace
}  // namespace e2e
