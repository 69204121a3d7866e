#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

// Where a person sees the log: every warning and error goes to the console (stderr) as one line and,
// given a folder, to ragdoll-arena.log in it, rotated at a size with one older file kept
// (ragdoll-arena.log.1). The same line is shown at most once a second; repeats in between are
// counted and the count goes with its next showing (or at the end). A file that stops taking lines
// (a full disk) is said once on the console. Lives while the game runs.
class LogOutput {
  public:
    using Clock = std::chrono::steady_clock;
    struct Settings {
        std::filesystem::path folder;                          // empty: the console only
        std::function<void(std::string_view)> console;         // default: stderr
        std::function<Clock::time_point()> clock;              // default: the steady clock
        std::uintmax_t rotateBytes = std::uintmax_t{1} << 20;  // the log file's size limit
    };
    static constexpr const char* kFileName = "ragdoll-arena.log";

    explicit LogOutput(Settings settings);
    ~LogOutput();  // reports the repeats not yet shown
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;

  private:
    struct Seen {
        Clock::time_point shown;
        long long repeats = 0;  // since it was shown
    };
    void Take(Log::Level level, std::string_view text);
    void Show(Log::Level level, std::string_view text, long long repeats);
    void ReportQuietRepeats(Clock::time_point now);
    void OpenFile();
    void ToFile(const std::string& line);

    Settings settings_;
    int sink_ = 0;
    std::mutex mutex_;                  // a background writer may log too
    std::map<std::string, Seen> seen_;  // by level and text
    std::FILE* file_ = nullptr;
    bool fileTried_ = false;
    bool saidUnwritten_ = false;  // a write to the file failed, and the console was told
    std::uintmax_t fileBytes_ = 0;
};

}  // namespace engine
