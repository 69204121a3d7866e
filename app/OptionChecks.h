#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Options.h"

namespace app {

// A command-line value refused before anything runs; the message says what and why.
class OptionError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// Headless run lengths. Numbers that are not finite, out of range or not numbers at all are refused
// rather than rounded or clamped, so a run is never silently shorter or longer than asked.
long long ParseFrames(const std::string& text);
double ParseSeconds(const std::string& text);
// The longest frame --dt may ask for. The window never steps more than 0.1 s at once, and a frame
// catches its physics up by at most 8 fixed steps: a longer frame plays no game anyone would see.
inline constexpr double kMaxDt = 1.0;
double ParseDt(const std::string& text);
// The frames a headless run steps: --frames, else --seconds / --dt rounded up, else 600.
// Refuses a --seconds / --dt pair that asks for more frames than a run can count.
long long FramesToRun(const Options& options);

// Checks of a command-line number before the parser converts it, so a refusal says what the option
// takes rather than the parser's "Could not convert": "" when `text` is fine, else why not.
std::string WholeNumberProblem(const std::string& text, std::uint64_t least, std::uint64_t most);
// `range` says the bounds as people read them: "from 0.1 to 30".
std::string NumberProblem(const std::string& text, double least, double most, const std::string& range);
// The parser's own message, with what names its value types ("1 required TEXT missing") said plainly.
std::string CommandLineMessage(const std::string& what);

// An empty --data-dir would silently mean the player's own save.
void CheckDataDir(const std::filesystem::path& dataDir);

// The final dump's folder must exist before a run starts: finding out at the end would waste the run.
void CheckDumpFolder(const std::filesystem::path& dumpState);

// The type the game stores a key with, or nothing for a key it does not know. `sceneName` scopes
// the balance keys.
std::optional<PrefAssignment::Type> KnownPrefType(const std::string& key, const std::string& sceneName);
// Refuses a --set-pref of a key the game knows with another type: the game would read it as absent.
void CheckPrefTypes(const std::vector<PrefAssignment>& prefs, const std::string& sceneName);

}  // namespace app
