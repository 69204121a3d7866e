#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace app {

// One line of a runner script: "<frame> <verb> <arguments>". Frames count from 0; everything said
// for frame N happens just before frame N runs, so "quit" at N leaves exactly N frames run.
struct ScriptEvent {
    enum class Verb { Tap, TapAt, Click, Key, Dump, Quit, Mouse, Scroll };
    long long frame = 0;
    Verb verb = Verb::Quit;
    engine::Vector2 point{0, 0};  // tap: reference pixels, origin bottom-left
    int button = 0;               // mouse: 1 right, 2 middle
    float notches = 0;            // scroll: wheel notches, positive away from the user
    std::string argument;         // object path, key name or file
    int line = 0;
};

class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses a whole script (a leading UTF-8 byte-order mark is skipped); a bad line, or a key the
// game does not read, is refused as "<file>:<line>: what is wrong".
// Blank lines and lines starting with '#' are skipped. Events come back in frame order, lines of
// one frame in file order.
std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& name);
// The largest script read: a line a frame for an hour at 60 frames a second is under 4 MB, and a
// script of short lines takes some twenty times its size in memory once parsed.
inline constexpr std::uintmax_t kMaxScriptBytes = 16 * 1024 * 1024;
// Reads and parses a script file; one that is no regular file or larger than kMaxScriptBytes is
// refused unread ("<file>: is a FIFO, not a regular file").
std::vector<ScriptEvent> LoadScript(const std::filesystem::path& file);

// The key names a script may press, comma-separated.
std::string ScriptKeyNames();
// True when a click can land on the object: it carries a button.
bool IsButton(const engine::GameObject& object);
// Once the scene has loaded, before frame 0: refuses a click on an object that is there and is not a
// button, as "<name>:<line>: ...". Paths not found yet are left for their frame.
void CheckScriptTargets(const std::vector<ScriptEvent>& events, engine::Scene& scene,
                        const std::string& name);

}  // namespace app
