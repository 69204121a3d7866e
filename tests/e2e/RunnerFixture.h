#pragma once
// Drives the real ragdoll-arena executable headless, as a bot or a CI job would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A process ended by a signal leaves status at -1, which no exit code (0 to 255) equals, so a test
// expecting 2 cannot take a crash for a refusal.
struct Outcome {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out, err;
};

inline std::string ReadFile(const fs::path& file) {
    // A file that is missing or cannot be opened gives an empty string, not an error, so a test
    // that compares two files should also check that they hold something.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& file, const std::string& text) {
    // The parent folder must already exist: the stream creates the file but no folders, and a
    // failed open is not reported.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The real executable (from RA_BIN_DIR, set by CTest) and a fresh folder per test, `<prefix>-<pid>-<test>`,
// removed afterwards; `data_` is the save folder inside it.
class ExecutableTest : public ::testing::Test {
  protected:
    explicit ExecutableTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        const char* bin = std::getenv("RA_BIN_DIR");
        // Absolute, so a run from another folder (cwd_) finds it too.
        if (bin) exe_ = fs::absolute(fs::path(bin) / "ragdoll-arena");
        if (!bin || !fs::exists(exe_))
            GTEST_SKIP() << "ragdoll-arena not found: set RA_BIN_DIR to the folder holding it (CTest does)";
        dir_ = fs::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        data_ = dir_ / "data";
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string prefix_;
    fs::path exe_, dir_, data_;
};

class RunnerTest : public ExecutableTest {
  protected:
    RunnerTest() : ExecutableTest("ra-e2e") {}

    // Runs the executable with `args`, stdout and stderr captured; gives up (and kills it) after a minute.
    Outcome Run(const std::vector<std::string>& args) {
        const pid_t pid = Start(args);
        return pid > 0 ? Finish(pid) : Outcome{};
    }

    // Starts the executable with `args` as Run does, without waiting, in cwd_ when one is set: its
    // process id, or 0.
    pid_t Start(const std::vector<std::string>& args) {
        const fs::path outFile = dir_ / "stdout.txt", errFile = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!cwd_.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd_.c_str());
        std::vector<std::string> all{exe_.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);

        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe_.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << exe_ << ": " << spawned;
            return 0;
        }
        return pid;
    }

    // Waits for what Start started, as Run does.
    Outcome Finish(pid_t pid) {
        const fs::path outFile = dir_ / "stdout.txt", errFile = dir_ / "stderr.txt";
        Outcome outcome;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "ragdoll-arena did not finish within a minute";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
        outcome.out = ReadFile(outFile);
        outcome.err = ReadFile(errFile);
        return outcome;
    }

    std::vector<std::string> Headless(std::vector<std::string> more) {
        std::vector<std::string> args{"--headless", "--data-dir", data_.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // A scene of our own, so these runs do not depend on the game's content.
    fs::path TinyScene() {
        const fs::path file = dir_ / "tiny.json";
        WriteFile(file, R"({"scene": "Tiny", "objects": [
            {"name": "Root", "position": [1, 2, 3], "layer": 6,
             "children": [{"name": "Kid", "active": false, "position": [0, 1, 0]}]}]})");
        return file;
    }

    // The result points into `dump`, so the dump must outlive it, and it is null when the key is
    // absent. The dump must hold "prefs", because operator[] on a const Json cannot add a missing
    // key.
    static const Json* Pref(const Json& dump, const std::string& key) {
        for (const auto& p : dump["prefs"])
            if (p["key"] == key) return &p;
        return nullptr;
    }

    fs::path cwd_;  // the folder runs start in; empty: the test program's
};

}  // namespace e2e
