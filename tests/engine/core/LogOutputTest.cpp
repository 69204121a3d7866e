/*
 * Checks what LogOutput makes of logged lines: their form on the console, the holding back of
 * repeats, the file with its rotation, and a file that cannot be written. The fixture puts a
 * vector in place of the console and a variable in place of the clock, so tests compare exact
 * lines and move time by adding to now_. An output receives what is logged while it exists, and
 * its destructor still tells held-back repeats, so several tests end an inner scope before they
 * look.
 */
#include "engine/core/LogOutput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine::log_output_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Binary mode keeps the byte count exact for the size checks. A file that cannot be opened reads
// as empty.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folder; a leftover folder of the same name is cleared first.
        dir_ = fs::temp_directory_path() / ("ra-logout-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // remove_all does not follow symlinks, so the link to /dev/full goes and the device stays.
    void TearDown() override { fs::remove_all(dir_); }

    // Without an argument the folder is empty, which means console only. Both lambdas capture
    // this, so an output made from these settings must not outlive the fixture.
    LogOutput::Settings Settings(fs::path folder = {}) {
        LogOutput::Settings s;
        s.folder = std::move(folder);
        // Stores a copy of the line, as the view may not stay valid after the call.
        s.console = [this](std::string_view line) { console_.emplace_back(line); };
        s.clock = [this] { return now_; };
        return s;
    }

    fs::path dir_;
    std::vector<std::string> console_;
    LogOutput::Clock::time_point now_{};
};

TEST_F(LogOutputTest, WarningsAndErrorsReachTheConsoleAsOneLineEachInfoDoesNot) {
    LogOutput out(Settings());
    Log::Info("just so you know");
    Log::Warning("prefs: something odd");
    Log::Error("prefs: cannot save");
    EXPECT_EQ(console_, (std::vector<std::string>{"ragdoll-arena: warning: prefs: something odd",
                                                  "ragdoll-arena: error: prefs: cannot save"}));
}

TEST_F(LogOutputTest, TheSameLineIsShownAtMostOnceASecondWithTheRepeatsCounted) {
    {
        LogOutput out(Settings());
        Log::Error("boom");
        for (int i = 0; i < 5; ++i) {
            now_ += 100ms;
            Log::Error("boom");  // quiet: within the second
        }
        Log::Warning("boom");  // another level is another line
        Log::Error("other");
        now_ += 600ms;
        Log::Error("boom");  // 1.1 s after it was shown: shown with the five it held back
        Log::Error("boom");
        Log::Error("boom");
    }  // the two held back at the end are told on the way out
    EXPECT_EQ(console_, (std::vector<std::string>{
                            "ragdoll-arena: error: boom",
                            "ragdoll-arena: warning: boom",
                            "ragdoll-arena: error: other",
                            "ragdoll-arena: error: boom (5 more since last shown)",
                            "ragdoll-arena: error: boom (2 more since last shown)",
                        }));
}

TEST_F(LogOutputTest, RepeatsOfALineThatWentQuietAreToldWhenAnythingIsNextLogged) {
    LogOutput out(Settings());
    Log::Error("flaky");
    Log::Error("flaky");
    // Moving the clock shows nothing by itself: the held-back repeat comes out with the next
    // logged line, ahead of it.
    now_ += 5s;
    Log::Warning("later");
    EXPECT_EQ(console_, (std::vector<std::string>{"ragdoll-arena: error: flaky",
                                                  "ragdoll-arena: error: flaky (1 more since last shown)",
                                                  "ragdoll-arena: warning: later"}));
}

TEST_F(LogOutputTest, TheFileGetsTheSameLinesAndRotatesKeepingOneOlderFile) {
    auto settings = Settings(dir_);
    // Each line takes at least 23 bytes ("warning: line number 0" and a newline), so twenty need
    // 460 or more. Two files of 200 cannot hold that, and the older file has to be replaced along
    // the way.
    settings.rotateBytes = 200;
    {
        LogOutput out(settings);
        for (int i = 0; i < 20; ++i) Log::Warning("line number " + std::to_string(i));
    }
    const fs::path log = dir_ / LogOutput::kFileName;
    const std::string current = ReadAll(log), older = ReadAll(dir_ / "ragdoll-arena.log.1");
    EXPECT_LE(current.size(), 200u);
    EXPECT_LE(older.size(), 200u);
    EXPECT_NE(current.find("warning: line number 19\n"), std::string::npos) << current;
    EXPECT_FALSE(older.empty());
    EXPECT_EQ(older.find("line number 19"), std::string::npos) << "the newest line is in the current file";
    EXPECT_FALSE(fs::exists(dir_ / "ragdoll-arena.log.2")) << "two files, no more";
    EXPECT_EQ(console_.size(), 20u);
}

TEST_F(LogOutputTest, WithoutAFolderOrWithAnUnwritableOneOnlyTheConsoleIsWritten) {
    {
        LogOutput out(Settings());
        Log::Error("console only");
    }
    {
        LogOutput out(Settings(dir_ / "missing"));
        Log::Error("folder is not there");
    }
    EXPECT_FALSE(fs::exists(dir_ / LogOutput::kFileName));
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    // Two errors, two lines: a folder missing from the start adds no warning of its own.
    EXPECT_EQ(console_.size(), 2u);
}

// /dev/full refuses every write as a full disk does.
TEST_F(LogOutputTest, AFileThatStopsTakingLinesIsSaidOnceOnTheConsole) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // The link stands where the log file would be, so opening it works and the writes fail.
    fs::create_symlink("/dev/full", dir_ / LogOutput::kFileName);
    {
        LogOutput out(Settings(dir_));
        Log::Error("first");
        Log::Warning("second");
        Log::Error("third");
    }
    EXPECT_EQ(console_, (std::vector<std::string>{
                            "ragdoll-arena: error: first",
                            "ragdoll-arena: warning: cannot write the log file " +
                                (dir_ / LogOutput::kFileName).string() +
                                " (No space left on device); warnings and errors go to stderr only",
                            "ragdoll-arena: warning: second", "ragdoll-arena: error: third"}));
}

TEST_F(LogOutputTest, LinesAfterTheOutputIsGoneReachNeitherPlace) {
    { LogOutput out(Settings(dir_)); }
    Log::Error("nobody listening");
    EXPECT_TRUE(console_.empty());
    // A folder was given, so this also shows that an output that got no lines leaves no file.
    EXPECT_FALSE(fs::exists(dir_ / LogOutput::kFileName));
}

}  // namespace engine::log_output_test
