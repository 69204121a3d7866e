/*
 * Appends each event as a line of JSON, opening the file on demand and closing it on failure so
 * the next call starts over.
 */
#include "engine/platform/AnalyticsSink.h"

#include <cerrno>
#include <cstring>

namespace engine {

bool JsonLinesAnalyticsSink::Write(const nlohmann::json& event, std::string& error) {
    if (!out_.is_open()) {
        // Cleared so an older errno is not given as the reason.
        errno = 0;
        out_.open(file_, std::ios::binary | std::ios::app);
        if (!out_) {
            error = "cannot open " + file_.string() + (errno ? std::string(": ") + std::strerror(errno) : "");
            out_.close();
            out_.clear();
            return false;
        }
    }
    out_ << event.dump() << '\n';
    out_.flush();
    if (!out_) {
        error = "cannot write " + file_.string();
        out_.close();
        out_.clear();
        return false;
    }
    return true;
}

}  // namespace engine
