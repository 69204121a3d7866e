// ragdoll-arena: the game in a window, or the same loop headless (--headless).
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <utility>

#include "app/Headless.h"
#include "app/Options.h"
#include "app/Window.h"
#include "engine/core/LogOutput.h"

namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The log file lives beside the save. A headless run without --data-dir plays in a throwaway
// folder, so its warnings and errors go to stderr only.
std::filesystem::path LogFolder(const app::Options& options) {
    if (options.headless && options.dataDir.empty()) return {};
    return options.dataDir.empty() ? app::DefaultDataDir() : options.dataDir;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    CLI::App cli{"Ragdoll Arena: workers hit a ragdoll, every hit pays, spend it on more workers."};
    cli.set_version_flag("--version", std::string("ragdoll-arena ") + RA_VERSION);
    cli.add_flag("--headless", options.headless,
                 "Run the game loop without a window (tests, bots, balancing)");
    cli.add_flag("--dev", options.dev, "Developer keys and the frame-rate text (key D wipes the save)");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the save (default: $XDG_DATA_HOME/ragdoll-arena)");
    cli.add_option("--scene", options.scene, "Scene name in assets/scenes, or a path to a scene file")
        ->capture_default_str();
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers")->capture_default_str();
    auto* frames = cli.add_option("--frames", options.frames, "Headless: number of frames to run")
                       ->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", options.seconds, "Headless: simulated seconds to run")
        ->check(CLI::NonNegativeNumber)
        ->excludes(frames);
    cli.add_option("--dt", options.dt, "Headless: seconds per frame")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--script", options.script, "Headless: script of taps, clicks, keys, dumps")
        ->check(CLI::ExistingFile);
    cli.add_option("--dump-state", options.dumpState, "Headless: write the final state as JSON to this file");
    std::vector<std::string> prefs;
    cli.add_option("--set-pref", prefs,
                   "KEY=int:V|float:V|string:V written to the store before the scene loads")
        ->take_all();
    try {
        cli.parse(argc, argv);
        for (const auto& text : prefs) options.prefs.push_back(app::ParsePrefAssignment(text));
        if (!options.headless &&
            (options.frames || options.seconds || !options.script.empty() || !options.dumpState.empty()))
            throw CLI::ValidationError("--frames, --seconds, --script and --dump-state need --headless");
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e);
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
        return 2;
    } catch (const std::invalid_argument& e) {
        std::cerr << "ragdoll-arena: --set-pref: " << e.what() << '\n';
        return 2;
    }

    engine::LogOutput::Settings logSettings;
    logSettings.folder = LogFolder(options);
    const engine::LogOutput logOutput(std::move(logSettings));
    const auto assets = app::FindAssets(argv[0]);
    if (options.headless) return app::RunHeadless(options, assets);

    if (!HasDisplay()) {
        std::cerr << "ragdoll-arena: no display found; run with --headless to play without a window\n";
        return 2;
    }
    return app::RunWindowed(options, assets);
}
