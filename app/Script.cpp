#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

namespace {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool ParseFloat(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& name) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::string line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](const std::string& what) -> void {
            throw ScriptError(name + ":" + std::to_string(lineNumber) + ": " + what + " (\"" + line + "\")");
        };
        std::istringstream words(line);
        std::string frameWord, verb;
        words >> frameWord >> verb;
        ScriptEvent event;
        event.line = lineNumber;
        {
            const char* end = frameWord.data() + frameWord.size();
            auto [ptr, ec] = std::from_chars(frameWord.data(), end, event.frame);
            if (ec != std::errc() || ptr != end || event.frame < 0)
                fail("the line must start with a frame number >= 0");
        }
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        if (verb == "tap") {
            std::istringstream args(rest);
            std::string x, y, extra;
            args >> x >> y >> extra;
            if (!ParseFloat(x, event.point.x) || !ParseFloat(y, event.point.y) || !extra.empty())
                fail("tap takes two numbers: <x> <y> in reference pixels");
            event.verb = ScriptEvent::Verb::Tap;
        } else if (verb == "tap-at" || verb == "click") {
            if (rest.empty()) fail(verb + " needs an object path");
            event.verb = verb == "click" ? ScriptEvent::Verb::Click : ScriptEvent::Verb::TapAt;
            event.argument = rest;
        } else if (verb == "key") {
            if (rest.empty() || rest.find(' ') != std::string::npos) fail("key takes one key name");
            event.verb = ScriptEvent::Verb::Key;
            event.argument = rest;
            std::transform(event.argument.begin(), event.argument.end(), event.argument.begin(),
                           [](unsigned char c) { return std::tolower(c); });
        } else if (verb == "mouse") {
            if (rest != "right" && rest != "middle") fail("mouse takes a button: right or middle");
            event.verb = ScriptEvent::Verb::Mouse;
            event.button = rest == "right" ? 1 : 2;
        } else if (verb == "scroll") {
            if (!ParseFloat(rest, event.notches)) fail("scroll takes one number of wheel notches");
            event.verb = ScriptEvent::Verb::Scroll;
        } else if (verb == "dump") {
            if (rest.empty()) fail("dump needs a file name");
            event.verb = ScriptEvent::Verb::Dump;
            event.argument = rest;
        } else if (verb == "quit") {
            if (!rest.empty()) fail("quit takes nothing");
            event.verb = ScriptEvent::Verb::Quit;
        } else if (verb.empty()) {
            fail("a verb must follow the frame number");
        } else {
            fail("unknown verb '" + verb + "' (tap, tap-at, click, key, mouse, scroll, dump, quit)");
        }
        events.push_back(std::move(event));
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return events;
}

std::vector<ScriptEvent> LoadScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file.string() + ": cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseScript(buffer.str(), file.string());
}

}  // namespace app
