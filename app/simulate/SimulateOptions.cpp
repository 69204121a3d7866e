#include <CLI/CLI.hpp>
#include <cmath>
#include <limits>

#include "app/simulate/SimulateCommand.h"

namespace app::simulate {

CLI::App& AddSimulateCommand(CLI::App& cli, SimulateOptions& o) {
    CLI::App& sim = *cli.add_subcommand(
        "simulate", "Play the real game headless with a scripted player and write a balance report");
    sim.add_option("--minutes", o.minutes, "Simulated minutes a run")
        ->check(CLI::Range(1.0 / 60, 24.0 * 60))
        ->capture_default_str();
    sim.add_option("--policy", o.policy, "The player: idle, greedy or tapper")
        ->check(CLI::IsMember({"idle", "greedy", "tapper"}))
        ->capture_default_str();
    sim.add_option("--taps-per-second", o.tapsPerSecond, "tapper: taps at the character a second")
        ->check(CLI::Range(0.1, 30.0))
        ->capture_default_str();
    sim.add_option("--seed", o.seed, "Seed of the first run; run i has seed S+i")->capture_default_str();
    sim.add_option("--runs", o.runs, "Runs, one process each, in parallel over the cores")
        ->check(CLI::Range(1u, 1000u))
        ->capture_default_str();
    sim.add_option("--set", o.sets, "<object path>:<Component>.<field>=<value>, a scene value for the runs")
        ->take_all();
    sim.add_option("--out", o.out, "Report folder")->capture_default_str();
    sim.add_option("--compare", o.compare, "Two report folders to draw on the same axes (into --out)")
        ->expected(2)
        ->check(CLI::ExistingDirectory);
    sim.add_flag("--log-time", o.logTime, "Draw the report's time axes on a log scale");
    sim.add_flag("--child", o.child)->group("");  // a run of a parallel batch
    AddTuneCommand(sim, o.tune);
    return sim;
}

std::string OptionsProblem(const SimulateOptions& options) {
    // The range checks let a NaN through: it compares false with both bounds.
    if (!std::isfinite(options.minutes)) return "--minutes must be a number";
    if (!std::isfinite(options.tapsPerSecond)) return "--taps-per-second must be a number";
    // Run i plays seed S+i; past the last seed it would wrap to 0 and repeat other runs.
    if (options.seed > std::numeric_limits<uint32_t>::max() - (options.runs - 1))
        return "--seed " + std::to_string(options.seed) + " with --runs " + std::to_string(options.runs) +
               ": the last run's seed would be above " + std::to_string(std::numeric_limits<uint32_t>::max());
    return {};
}

}  // namespace app::simulate
