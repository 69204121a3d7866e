#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
struct LogState {
    bool enabled = true;
    int nextSink = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
    std::vector<Log::Line> lines;
    std::vector<std::string> spare;  // buffers of dropped lines, reused by new ones
};
// Most lines fit: a dropped line's buffer then serves any later one.
constexpr std::size_t kLineBuffer = 96;

LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(Level level, std::string_view text) {
    auto& s = State();
    if (!s.enabled) return;
    if (s.lines.size() >= kMaxLines) {
        const auto dropped = s.lines.begin() + kMaxLines / 4;
        for (auto it = s.lines.begin(); it != dropped; ++it)
            if (it->text.capacity() >= kLineBuffer) s.spare.push_back(std::move(it->text));
        s.lines.erase(s.lines.begin(), dropped);
    }
    // Short lines live inside the string itself; longer ones take a dropped line's roomy buffer, so
    // a long-running game logs without allocating once lines start to drop.
    std::string line;
    if (text.size() > line.capacity()) {
        if (!s.spare.empty()) {
            line = std::move(s.spare.back());
            s.spare.pop_back();
        } else {
            line.reserve(std::max(text.size(), kLineBuffer));
        }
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
    State().lines.clear();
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
