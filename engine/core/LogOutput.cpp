/*
 * Listens to Log through a sink and passes warnings and errors to a console callback and, given a
 * folder, to a size-limited file. Take decides under mutex_ whether a line is shown now or only
 * counted in seen_; Show formats it and ToFile appends it, opening and rotating the file as
 * needed. The destructor unhooks the sink, then reports the counts still held before closing the
 * file.
 */
#include "engine/core/LogOutput.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {

namespace {

constexpr auto kQuietFor = std::chrono::seconds(1);

// The level is one leading digit, so equal text at two levels is counted apart and both parts can
// be read back: warning "x" gives "1x".
std::string Key(Log::Level level, std::string_view text) {
    std::string key(1, static_cast<char>('0' + static_cast<int>(level)));
    key.append(text);
    return key;
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string WithRepeats(std::string_view text, long long repeats) {
    std::string line(text);
    if (repeats > 0) line += " (" + std::to_string(repeats) + " more since last shown)";
    return line;
}

}  // namespace

LogOutput::LogOutput(Settings settings) : settings_(std::move(settings)) {
    if (!settings_.console)
        settings_.console = [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
        };
    if (!settings_.clock) settings_.clock = [] { return Clock::now(); };
    sink_ = Log::AddSink([this](Log::Level level, std::string_view text) { Take(level, text); });
}

LogOutput::~LogOutput() {
    Log::RemoveSink(sink_);
    std::lock_guard lock(mutex_);
    for (const auto& [key, seen] : seen_)
        if (seen.repeats > 0)
            Show(static_cast<Log::Level>(key[0] - '0'), std::string_view(key).substr(1), seen.repeats);
    if (file_) std::fclose(file_);
}

void LogOutput::Take(Log::Level level, std::string_view text) {
    if (level == Log::Level::Info) return;
    std::lock_guard lock(mutex_);
    const auto now = settings_.clock();
    std::string key = Key(level, text);
    long long repeats = 0;
    if (auto it = seen_.find(key); it != seen_.end()) {
        // A repeat leaves the shown time alone, so a steady stream still surfaces: shown at 0 s,
        // counted at 0.4 and 0.8, shown again at 1.1 with "(2 more since last shown)".
        if (now - it->second.shown < kQuietFor) {
            ++it->second.repeats;
            return;
        }
        repeats = it->second.repeats;
        // Erased before ReportQuietRepeats runs, which would otherwise find this old entry and
        // report its repeats a second time.
        seen_.erase(it);
    }
    ReportQuietRepeats(now);
    Show(level, text, repeats);
    seen_.emplace(std::move(key), Seen{now, 0});
}

// Lines that went quiet are forgotten, so the table stays small; their uncounted repeats are told first.
void LogOutput::ReportQuietRepeats(Clock::time_point now) {
    // Runs only when Take shows a line, so a count can wait longer than kQuietFor, until another
    // line is shown or the destructor runs.
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (now - it->second.shown < kQuietFor) {
            ++it;
            continue;
        }
        if (it->second.repeats > 0)
            Show(static_cast<Log::Level>(it->first[0] - '0'), std::string_view(it->first).substr(1),
                 it->second.repeats);
        it = seen_.erase(it);
    }
}

void LogOutput::Show(Log::Level level, std::string_view text, long long repeats) {
    const std::string line = std::string(Log::LevelName(level)) + ": " + WithRepeats(text, repeats);
    settings_.console("ragdoll-arena: " + line);
    if (!settings_.folder.empty()) ToFile(UtcNow() + " " + line + "\n");
}

void LogOutput::OpenFile() {
    // Opened on the first line: by then the store has made the folder, or said why it could not.
    fileTried_ = true;
    const auto path = settings_.folder / kFileName;
    file_ = std::fopen(path.c_str(), "a");
    std::error_code ec;
    fileBytes_ = file_ ? std::filesystem::file_size(path, ec) : 0;
    if (ec) fileBytes_ = 0;
}

void LogOutput::ToFile(const std::string& line) {
    if (!file_ && !fileTried_) OpenFile();
    // The check for a non-empty file lets a single line above the limit be written whole instead
    // of rotating an empty file.
    if (file_ && fileBytes_ > 0 && fileBytes_ + line.size() > settings_.rotateBytes) {
        std::fclose(file_);
        file_ = nullptr;
        const auto path = settings_.folder / kFileName;
        auto older = path;
        older += ".1";
        std::error_code ec;
        std::filesystem::rename(path, older, ec);
        OpenFile();
    }
    if (!file_) return;  // a read-only or full folder: the console still has it
    const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
    // Flushing each line brings out a write error that fwrite's buffering could hide.
    if (std::fflush(file_) == 0 && written) {
        fileBytes_ += line.size();
        return;
    }
    // A full disk: the file loses lines from here on, which whoever reads it would not know.
    if (saidUnwritten_) return;
    saidUnwritten_ = true;
    // Goes straight to the console: Log::Warning would come back through the sink into Take while
    // mutex_ is held.
    settings_.console("ragdoll-arena: warning: cannot write the log file " +
                      (settings_.folder / kFileName).string() + " (" + std::strerror(errno) +
                      "); warnings and errors go to stderr only");
}

}  // namespace engine
