// SIGINT and SIGTERM end a headless run as a quit does, through the real executable.
#include <signal.h>

#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

// The frame under way finishes, the save keeps what was played up to it, the final dump is written,
// and the status says which signal it was (128 + its number, as a shell reports it).
TEST_F(RunnerTest, ASignalEndsTheRunKeepingTheSaveAndWritingTheFinalDump) {
    const struct {
        const char* name;
        int signal;
        int status;
    } cases[] = {{"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}};
    const fs::path script = dir_ / "mid.script", mid = dir_ / "mid.json", end = dir_ / "end.json",
                   reloaded = dir_ / "reloaded.json";
    WriteFile(script, "600 dump " + mid.string() + "\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data_);
        for (const auto& file : {mid, end, reloaded}) fs::remove(file);
        const pid_t pid = Start(
            Headless({"--frames", "1000000000", "--script", script.string(), "--dump-state", end.string()}));
        ASSERT_GT(pid, 0);
        // Well into play (ten seconds of it) before the signal comes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(50);
        while (!fs::exists(mid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(fs::exists(mid)) << "the run never reached frame 600";
        ::kill(pid, c.signal);
        const Outcome run = Finish(pid);
        EXPECT_EQ(run.status, c.status) << run.err;

        ASSERT_TRUE(fs::exists(end)) << "the final dump is written";
        const Json last = Json::parse(ReadFile(end));
        const long long frames = last["frame"];
        EXPECT_GT(frames, 600);
        EXPECT_NE(run.err.find(std::string(c.name) + ": stopped after " + std::to_string(frames) + " frames"),
                  std::string::npos)
            << run.err;

        // A run that only loads the save finds what the last frame left.
        const Outcome reload = Run(Headless({"--frames", "0", "--dump-state", reloaded.string()}));
        ASSERT_EQ(reload.status, 0) << reload.err;
        const Json restored = Json::parse(ReadFile(reloaded));
        const Json* balance = Pref(last, "MainTotalMoneyExact");
        ASSERT_NE(balance, nullptr);
        EXPECT_GT(std::stod((*balance)["value"].get<std::string>()), 0) << "money was earned";
        EXPECT_EQ(restored["prefs"], last["prefs"]);
    }
}

}  // namespace
}  // namespace e2e
