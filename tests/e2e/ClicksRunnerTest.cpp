// Clicks on the lit shop buttons through the event system, headless at the frame rates a screen
// runs at: each buys exactly once, clicks on consecutive frames included.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

TEST_F(RunnerTest, EveryClickOnALitShopButtonBuysOnceAtAnyFrameRate) {
    // A fresh game has three empty close slots for Add; Earning needs only the money.
    std::string script;
    for (int frame = 10; frame < 20; ++frame)
        script += std::to_string(frame) + " click UI/UpgradePanel/Earning\n";
    for (int frame = 60; frame < 63; ++frame)
        script += std::to_string(frame) + " click UI/UpgradePanel/Add\n";
    script += "90 click UI/UpgradePanel/Earning\n92 click UI/UpgradePanel/Earning\n";
    WriteFile(dir_ / "clicks.txt", script);
    for (const char* dt : {"0.0333333", "0.0166667", "0.00694444"}) {
        SCOPED_TRACE(std::string("--dt ") + dt);
        fs::remove_all(data_);
        const fs::path dump = dir_ / "end.json";
        const Outcome run =
            Run(Headless({"--dt", dt, "--frames", "120", "--script", (dir_ / "clicks.txt").string(),
                          "--set-pref", "MainTotalMoney=float:1e9", "--dump-state", dump.string()}));
        ASSERT_EQ(run.status, 0) << run.err;
        const Json end = Json::parse(ReadFile(dump));
        const Json* earnings = Pref(end, "earningLeve1");
        const Json* adds = Pref(end, "addPeopleLeve1");
        ASSERT_TRUE(earnings && adds) << run.err;
        EXPECT_EQ((*earnings)["value"], 12);
        EXPECT_EQ((*adds)["value"], 3);
    }
}

}  // namespace
}  // namespace e2e
