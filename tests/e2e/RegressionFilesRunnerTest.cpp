// Files that once crashed the game, given to the real executable: each is refused, never a crash.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

const fs::path kFolder = fs::path(RA_SOURCE_DIR) / "tests" / "regressions";

TEST_F(RunnerTest, RegressionScenesAreRefusedWithExit2NamingTheFile) {
    for (const auto& entry : fs::directory_iterator(kFolder / "scenes")) {
        SCOPED_TRACE(entry.path().filename().string());
        const Outcome run = Run(Headless({"--frames", "2", "--scene", entry.path().string()}));
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(entry.path().string() + ": /"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(data_ / "prefs.db"));
    }
}

}  // namespace
}  // namespace e2e
