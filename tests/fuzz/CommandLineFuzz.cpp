// The command line: the game's own main() parses the arguments (one a line); the runs it would start
// (the window, a headless run, a simulation) are replaced by a check of what they would be given, so
// any input ends in a refusal or a run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/PrefChecks.h"
#include "app/Window.h"
#include "app/simulate/SceneOverride.h"
#include "app/simulate/SimulateCommand.h"
#include "tests/fuzz/FuzzFiles.h"

int RagdollArenaMain(int argc, char** argv);  // app/main.cpp, renamed for this target

namespace app {

namespace {
int Given(const Options& options) {
    try {
        RefuseUnusablePrefValues(options.prefs, "Main");
    } catch (const PrefRefused&) {
        return 2;
    }
    return 0;
}
}  // namespace

int RunHeadless(const Options& options, const std::filesystem::path&) {
    return Given(options);
}
int RunWindowed(const Options& options, const std::filesystem::path&) {
    return Given(options);
}

namespace simulate {
// A simulation would play minutes of the game, a tune would start the tuner: only what they are given
// is checked.
int RunSimulate(const SimulateOptions& options, const std::filesystem::path&) {
    if (options.tune.chosen) return 0;
    if (!OptionsProblem(options).empty()) return 2;
    try {
        for (const auto& text : options.sets) ParseSceneOverride(text);
    } catch (const std::exception&) {
        return 2;
    }
    return 0;
}
}  // namespace simulate

}  // namespace app

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Whatever the arguments say, no display and no real save.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_DATA_HOME", fuzz::Scratch("command-line").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"ragdoll-arena"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            words.push_back(word);
            word.clear();
        } else if (c != '\0') {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    RagdollArenaMain(static_cast<int>(words.size()), argv.data());
    return 0;
}
