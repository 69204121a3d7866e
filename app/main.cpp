// ragdoll-arena: the game in a window, or the same loop headless (--headless).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>

#include "app/Headless.h"
#include "app/OptionChecks.h"
#include "app/Options.h"
#include "app/TemporaryDataDir.h"
#include "app/Window.h"
#ifndef __EMSCRIPTEN__
#include "app/simulate/SimulateCommand.h"  // runs processes, which node has not
#endif
#include "engine/core/LogOutput.h"

namespace {

// A variable that is set but empty counts as absent, so DISPLAY="" with no WAYLAND_DISPLAY gives
// false.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The log file lives beside the save. A headless run without --data-dir plays in a throwaway
// folder, so its warnings and errors go to stderr only.
std::filesystem::path LogFolder(const app::Options& options) {
    // This tests options.dataDir while it still holds what the command line gave. main fills in
    // the temporary folder only later, so an empty value here still marks a throwaway run.
    if (options.headless && options.dataDir.empty()) return {};
    return options.dataDir.empty() ? app::DefaultDataDir() : options.dataDir;
}

}  // namespace

// Order matters here: parse and check the options, open the log, then branch to simulate, headless
// or window. A refused command line or a missing display gives status 2, a temporary folder that
// cannot be made gives 1, and otherwise the chosen run's own status is returned.
int main(int argc, char** argv) {
    app::Options options;
    CLI::App cli{"Ragdoll Arena: workers hit a ragdoll, every hit pays, spend it on more workers."};
    cli.set_version_flag("--version", std::string("ragdoll-arena ") + RA_VERSION);
    cli.add_flag("--headless", options.headless,
                 "Run the game loop without a window (tests, bots, balancing)");
    cli.add_flag("--dev", options.dev, "Developer keys and the frame-rate text (key D wipes the save)");
    cli.add_flag("--report", options.report,
                 "Window: print frame statistics once a second, and each pause and resume, to stdout");
    auto* dataDir = cli.add_option("--data-dir", options.dataDir,
                                   "Folder of the save (default: $XDG_DATA_HOME/ragdoll-arena; headless: "
                                   "a fresh temporary folder, removed at exit)");
    cli.add_option("--scene", options.scene, "Scene name in assets/scenes, or a path to a scene file")
        ->capture_default_str();
    // The check works on the text as typed, before it is converted, and accepts 0 to 4294967295,
    // the range of a uint32_t. A value such as 4294967296 is refused instead of wrapping round to
    // 0.
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers")
        ->check([](const std::string& text) {
            return app::WholeNumberProblem(text, 0, std::numeric_limits<uint32_t>::max());
        })
        ->capture_default_str();
    // Run lengths are read as text and checked by the game itself, so nothing is clamped or rounded.
    std::string framesText, secondsText, dtText;
    // The option pointers are kept because they tell, after parsing, whether the option was given
    // at all. An empty text alone could not say that.
    auto* frames = cli.add_option("--frames", framesText, "Headless: number of frames to run (default 600)");
    auto* seconds =
        cli.add_option("--seconds", secondsText, "Headless: simulated seconds to run")->excludes(frames);
    auto* dt = cli.add_option("--dt", dtText, "Headless: seconds per frame (default 1/60)");
    cli.add_option("--script", options.script, "Headless: script of taps, clicks, keys, dumps")
        ->check(CLI::ExistingFile);
    cli.add_option("--dump-state", options.dumpState, "Headless: write the final state as JSON to this file");
    cli.add_flag("--quiet", options.quiet,
                 "Headless: no summary line at the end, no notice of the temporary save, no progress");
#ifndef __EMSCRIPTEN__
    app::simulate::SimulateOptions simulate;
    // A CLI::App tests true once it has been parsed as a subcommand, so after cli.parse this
    // reference serves as a flag.
    const CLI::App& simulateCommand = app::simulate::AddSimulateCommand(cli, simulate);
#else
    // Stands in for the subcommand, so the log folder choice further down compiles unchanged in
    // this build.
    constexpr bool simulateCommand = false;
#endif
    std::vector<std::string> prefs;
    cli.add_option("--set-pref", prefs,
                   "KEY=int:V|float:V|string:V written to the store before the scene loads")
        ->take_all();
    try {
        cli.parse(argc, argv);
        // An option that was not given leaves its member of options as it was, so later code can
        // tell "not asked for" from a value.
        if (*frames) options.frames = app::ParseFrames(framesText);
        if (*seconds) options.seconds = app::ParseSeconds(secondsText);
        if (*dt) options.dt = app::ParseDt(dtText);
        if (*dataDir) app::CheckDataDir(options.dataDir);
        // The result is dropped: the call is made here so that an option error it raises ends in a
        // message and status 2, before the log or a run is started.
        app::FramesToRun(options);
        for (const auto& text : prefs) options.prefs.push_back(app::ParsePrefAssignment(text));
        // Refuses run options that a window would ignore. For example, "--frames 10" alone sets
        // options.frames while options.headless stays false, so this throws, the handler below
        // prints the text and main returns 2.
        if (!options.headless && (options.frames || options.seconds || !options.script.empty() ||
                                  !options.dumpState.empty() || options.quiet))
            throw CLI::ValidationError(
                "--frames, --seconds, --script, --dump-state and --quiet need --headless");
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version by throwing, with exit code 0. cli.exit prints
        // their text and returns that 0, so they must be let out before the error path.
        if (e.get_exit_code() == 0) return cli.exit(e);
        // CLI11 quotes the value it refuses whole.
        std::cerr << "ragdoll-arena: " << app::CommandLineMessage(e.what()) << '\n';
        return 2;
    } catch (const app::OptionError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
        return 2;
    } catch (const std::invalid_argument& e) {
        // The message names the option because the exception's own text may not say which one was
        // at fault.
        std::cerr << "ragdoll-arena: --set-pref: " << e.what() << '\n';
        return 2;
    }

    engine::LogOutput::Settings logSettings;
    // Simulated runs play on throwaway saves too: their warnings go to stderr only.
    logSettings.folder = simulateCommand ? std::filesystem::path() : LogFolder(options);
    // Lives until main returns, so it covers whichever run is chosen below and outlasts the
    // temporary folder, which is declared later and so destroyed first.
    const engine::LogOutput logOutput(std::move(logSettings));
    const auto assets = app::FindAssets(argv[0]);
#ifndef __EMSCRIPTEN__
    // Comes before the headless branch and the display test, so a simulation needs neither
    // --headless nor a display.
    if (simulateCommand) return app::simulate::RunSimulate(simulate, assets);
#endif
    if (options.headless) {
        // Removed after the run, once the store is closed.
        std::optional<app::TemporaryDataDir> temporary;
        if (options.dataDir.empty()) {
            try {
                // Built into the optional of the enclosing block, so the folder outlasts this
                // inner scope and is still there during the run. If the constructor throws, the
                // optional stays empty and there is nothing to remove.
                temporary.emplace();
            } catch (const std::exception& e) {
                std::cerr << "ragdoll-arena: " << e.what() << '\n';
                return 1;
            }
            // From here on a temporary save is reached through the same member as a named one; the
            // flag below is what tells them apart.
            options.dataDir = temporary->path();
            options.temporaryDataDir = true;
            if (!options.quiet)
                std::cerr << "ragdoll-arena: no --data-dir: playing on a fresh temporary save in "
                          << options.dataDir.string() << ", removed at exit\n";
        }
        // The run finishes and its status is computed before the block's locals are destroyed, so
        // the folder goes only afterwards.
        return app::RunHeadless(options, assets);
    }

    // Only a windowed run gets this far. The status matches the one WindowedGame::Start gives when
    // no window can be opened.
    if (!HasDisplay()) {
        std::cerr << "ragdoll-arena: no display found; run with --headless to play without a window\n";
        return 2;
    }
    return app::RunWindowed(options, assets);
}
