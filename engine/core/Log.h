#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's log. One per process: game code logs from anywhere, as it would on a device.
// Lines are kept (bounded) so state dumps and tests can read them back.
class Log {
  public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view text) { Write(Level::Info, text); }
    static void Warning(std::string_view text) { Write(Level::Warning, text); }
    static void Error(std::string_view text) { Write(Level::Error, text); }
    static void Write(Level level, std::string_view text);

    // The player-facing switch: off drops every line, captured or not.
    static void SetEnabled(bool on);
    static bool Enabled();

    // A sink sees every line as it is written; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static const std::vector<Line>& Lines();
    static void ClearLines();
    // True when any captured line contains the text; a convenience for tests and tools.
    static bool Contains(std::string_view text);

    static const char* LevelName(Level level);
    static constexpr std::size_t kMaxLines = 4096;
};

}  // namespace engine
