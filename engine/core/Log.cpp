#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
// Most lines fit: every line longer than the string's own room takes one of these buffers.
constexpr std::size_t kLineBuffer = 96;

struct LogState {
    // Every buffer the kept lines can need is made up front, so logging never allocates (a line
    // longer than kLineBuffer grows its buffer once, which is then reused too).
    LogState() {
        lines.reserve(Log::kMaxLines);
        spare.resize(Log::kMaxLines);
        for (std::string& buffer : spare) buffer.reserve(kLineBuffer);
    }
    void Recycle(std::vector<Log::Line>::iterator from, std::vector<Log::Line>::iterator to) {
        for (auto it = from; it != to; ++it)
            if (it->text.capacity() >= kLineBuffer) spare.push_back(std::move(it->text));
        lines.erase(from, to);
    }

    bool enabled = true;
    int nextSink = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
    std::vector<Log::Line> lines;
    std::vector<std::string> spare;  // buffers not in use by a kept line
};

LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(Level level, std::string_view text) {
    auto& s = State();
    if (!s.enabled) return;
    if (s.lines.size() >= kMaxLines) s.Recycle(s.lines.begin(), s.lines.begin() + kMaxLines / 4);
    std::string line;
    if (text.size() > line.capacity() && !s.spare.empty()) {
        line = std::move(s.spare.back());
        s.spare.pop_back();
    }
    line.assign(text);
    s.lines.push_back({level, std::move(line)});
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

void Log::SetEnabled(bool on) {
    State().enabled = on;
}
bool Log::Enabled() {
    return State().enabled;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    s.sinks.emplace_back(s.nextSink, std::move(sink));
    return s.nextSink++;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

const std::vector<Log::Line>& Log::Lines() {
    return State().lines;
}
void Log::ClearLines() {
    auto& s = State();
    s.Recycle(s.lines.begin(), s.lines.end());
}

bool Log::Contains(std::string_view text) {
    const auto& lines = State().lines;
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& line) { return line.text.find(text) != std::string::npos; });
}

const char* Log::LevelName(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

}  // namespace engine
