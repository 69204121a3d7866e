/*
 * Turns script text into a list of events ordered by frame, refusing bad input with an error that
 * names the place. Loading reads the file and hands its text to the parser, which goes line by
 * line: frame number first, then the verb, then the rest of the line as that verb's argument. The
 * check against the scene is a separate step, since parsing knows nothing of the objects a path
 * may name. It relies on the line number stored in each event to report errors in the same form as
 * the parser.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Compat.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quote.h"
#include "engine/core/Scene.h"
#include "engine/platform/RegularFile.h"
#include "engine/ui/Button.h"

namespace app {

namespace {

// Carriage returns count as blanks, so files with Windows line endings parse the same: getline
// cuts at the newline and leaves the return at the end.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The keys the game reads (its developer keys): a key outside these would do nothing.
constexpr std::string_view kKeyNames[] = {
    "a", "b", "c", "d", "g", "h", "l", "p", "q", "s", "space", "t", "w",
};

// Succeeds only when the whole word is one finite number. "1.5x" stops before the end and is
// refused, an empty word has no digits to read, and the final test turns away infinities and NaN.
// The output may already have been changed when this returns false.
bool ParseFloat(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = compat::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

std::string ScriptKeyNames() {
    std::string names;
    for (const auto name : kKeyNames) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& name) {
    std::vector<ScriptEvent> events;
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of line 1.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::istringstream in(text.starts_with(kBom) ? text.substr(kBom.size()) : text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        const std::string line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        // Always throws, so the code after a call to it can take the tested condition as met.
        auto fail = [&](const std::string& what) -> void {
            throw ScriptError(name + ":" + std::to_string(lineNumber) + ": " + what + " (" +
                              engine::Quote(line, '"') + ")");
        };
        std::istringstream words(line);
        std::string frameWord, verb;
        words >> frameWord >> verb;
        ScriptEvent event;
        event.line = lineNumber;
        {
            const char* end = frameWord.data() + frameWord.size();
            // The number must fill the whole word: "12x" leaves ptr short of the end, and a number
            // too large for the frame type sets ec. Both are refused.
            auto [ptr, ec] = std::from_chars(frameWord.data(), end, event.frame);
            if (ec != std::errc() || ptr != end || event.frame < 0)
                fail("the line must start with a frame number >= 0");
        }
        // Taken as one piece rather than word by word, so object paths and file names may contain
        // spaces inside.
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        if (verb == "tap") {
            // A missing coordinate leaves its word empty, which ParseFloat refuses; a third word
            // lands in extra and is refused too.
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
            // Lower-cased before the lookup, so "Space" is accepted and stored as "space". The
            // error below quotes the word as it was written.
            std::transform(event.argument.begin(), event.argument.end(), event.argument.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (std::find(std::begin(kKeyNames), std::end(kKeyNames), event.argument) == std::end(kKeyNames))
                fail("unknown key " + engine::Quote(rest) + " (keys: " + ScriptKeyNames() + ")");
        } else if (verb == "mouse") {
            if (rest != "right" && rest != "middle") fail("mouse takes a button: right or middle");
            event.verb = ScriptEvent::Verb::Mouse;
            event.button = rest == "right" ? 1 : 2;
        } else if (verb == "scroll") {
            // The whole rest is parsed as one number, so "1 2" fails at the space.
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
            fail("unknown verb " + engine::Quote(verb) +
                 " (tap, tap-at, click, key, mouse, scroll, dump, quit)");
        }
        events.push_back(std::move(event));
    }
    // The sort must be stable, because events of one frame have to keep their file order. Lines
    // for frames 30, 10 and 10 come back as the two for 10, first written first, then the one for
    // 30.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return events;
}

void CheckScriptTargets(const std::vector<ScriptEvent>& events, engine::Scene& scene,
                        const std::string& name) {
    for (const auto& event : events) {
        // Only click depends on a button being there; the other verbs are not checked here.
        if (event.verb != ScriptEvent::Verb::Click) continue;
        // An object that is not there yet may be made later; it is checked at its frame.
        const engine::GameObject* object = scene.Find(event.argument);
        if (object && !IsButton(*object))
            throw ScriptError(name + ":" + std::to_string(event.line) + ": " + engine::Quote(event.argument) +
                              " is not a button; click takes a button (tap-at taps any object)");
    }
}

bool IsButton(const engine::GameObject& object) {
    return object.GetComponent<engine::Button>() != nullptr;
}

std::vector<ScriptEvent> LoadScript(const std::filesystem::path& file) {
    std::string text;
    // A refused file is rethrown as ScriptError, so callers handle one type for both unreadable
    // and malformed scripts. Parsing stays outside the try because its errors already have that
    // type.
    try {
        text = engine::ReadRegularFile(file, kMaxScriptBytes);
    } catch (const engine::FileRefused& e) {
        throw ScriptError(e.what());
    }
    return ParseScript(text, file.string());
}

}  // namespace app
