/*
 * Declares what a simulate command line may contain and checks the rest once it is parsed.
 * AddSimulateCommand binds each option to a field of SimulateOptions, with range checks that run
 * on the option's text during parsing. OptionsProblem then covers what those let through or what
 * depends on two options together, and RunSimulate calls it before using the values.
 */
#include <CLI/CLI.hpp>
#include <cmath>
#include <limits>

#include "app/OptionChecks.h"
#include "app/simulate/SimulateCommand.h"
#include "engine/core/Quote.h"

namespace app::simulate {

// The options are bound by reference, so the struct must outlive the parsing. The defaults in the
// help are captured from its fields as they stand at this call.
CLI::App& AddSimulateCommand(CLI::App& cli, SimulateOptions& o) {
    CLI::App& sim = *cli.add_subcommand(
        "simulate", "Play the real game headless with a scripted player and write a balance report");
    // A check returns the problem as text, and an empty string accepts the value.
    sim.add_option("--minutes", o.minutes, "Simulated minutes a run")
        ->check([](const std::string& text) {
            return NumberProblem(text, 1.0 / 60, 24.0 * 60,
                                 "of minutes from 1/60 (a second) to 1,440 (a day)");
        })
        ->capture_default_str();
    sim.add_option("--policy", o.policy, "The player: idle, greedy or tapper")
        ->check(CLI::IsMember({"idle", "greedy", "tapper"}))
        ->capture_default_str();
    sim.add_option("--taps-per-second", o.tapsPerSecond, "tapper: taps at the character a second")
        ->check([](const std::string& text) { return NumberProblem(text, 0.1, 30.0, "from 0.1 to 30"); })
        ->capture_default_str();
    sim.add_option("--seed", o.seed, "Seed of the first run; run i has seed S+i")
        ->check([](const std::string& text) {
            return WholeNumberProblem(text, 0, std::numeric_limits<uint32_t>::max());
        })
        ->capture_default_str();
    sim.add_option("--runs", o.runs, "Runs, one process each, in parallel over the cores")
        ->check([](const std::string& text) { return WholeNumberProblem(text, 1, 1000); })
        ->capture_default_str();
    // The option may be repeated; each value is kept, in order.
    sim.add_option("--set", o.sets, "<object path>:<Component>.<field>=<value>, a scene value for the runs")
        ->take_all();
    sim.add_option("--out", o.out, "Report folder")->capture_default_str();
    sim.add_option("--compare", o.compare, "Two report folders to draw on the same axes (into --out)")
        ->expected(2)
        ->check(CLI::ExistingDirectory);
    sim.add_flag("--log-time", o.logTime, "Draw the report's time axes on a log scale");
    // The empty group keeps the flag out of the help, as only ChildCommand passes it.
    sim.add_flag("--child", o.child)->group("");  // a run of a parallel batch
    AddTuneCommand(sim, o.tune);
    return sim;
}

// The subtraction of 1 from runs cannot wrap, as --runs starts at 1. Seed 4,294,967,290 passes
// with 6 runs, the last one playing 4,294,967,295, and is refused with 7.
std::string OptionsProblem(const SimulateOptions& options) {
    // The range checks let a NaN through: it compares false with both bounds.
    if (!std::isfinite(options.minutes)) return "--minutes must be a number";
    if (!std::isfinite(options.tapsPerSecond)) return "--taps-per-second must be a number";
    // Run i plays seed S+i; past the last seed it would wrap to 0 and repeat other runs.
    if (options.seed > std::numeric_limits<uint32_t>::max() - (options.runs - 1))
        return "--seed " + engine::Grouped(options.seed) + " with --runs " + engine::Grouped(options.runs) +
               ": the last run's seed would be above " +
               engine::Grouped(std::numeric_limits<uint32_t>::max());
    return {};
}

}  // namespace app::simulate
