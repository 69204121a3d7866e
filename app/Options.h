#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// A preference written before the scene loads, as a hand-edited save would be: KEY=int:V|float:V|string:V.
struct PrefAssignment {
    enum class Type { Int, Float, String };
    std::string key;
    Type type = Type::Int;
    int i = 0;
    float f = 0;
    std::string s;
};
// Throws std::invalid_argument with a readable reason.
PrefAssignment ParsePrefAssignment(const std::string& text);

struct Options {
    bool headless = false;
    bool dev = false;
    bool report = false;  // window: frame statistics once a second, pauses and resumes, on stdout
    bool quiet = false;   // headless: no notice of the temporary save, no progress, no summary line
    std::optional<long long> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    uint32_t seed = 1;
    std::string scene = "Main";
    std::filesystem::path dataDir;  // empty: the default data folder
    bool temporaryDataDir = false;  // dataDir is the throwaway folder of a headless run, removed at exit
    std::filesystem::path script;
    std::filesystem::path dumpState;
    std::vector<PrefAssignment> prefs;
};

// The default data folder (engine/platform/DataDir.h): $XDG_DATA_HOME/ragdoll-arena, else
// ~/.local/share/ragdoll-arena.
std::filesystem::path DefaultDataDir();
// The assets folder next to the executable's build tree, else the source tree's; it becomes the root
// every later asset read is under (engine/platform/Assets.h).
std::filesystem::path FindAssets(const char* argv0);
// A scene argument is a name in assets/scenes or a path to a .json file.
std::filesystem::path ScenePath(const std::string& scene, const std::filesystem::path& assets);

}  // namespace app
