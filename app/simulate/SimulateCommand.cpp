/*
 * Plays the game for one seed or a batch of seeds, then has a Python script turn the CSVs into a
 * report. A single run is played in this process. A batch starts this same executable once a seed
 * with --child, and each child comes back through RunSimulate to write its own CSVs under
 * runs/seed-N. The parent checks options, script, Python modules and scene before it writes
 * anything, so input refused there ends with status 2, while a failure later on gives 1. Comparing
 * two finished reports skips the playing and goes straight to the script.
 */
#include "app/simulate/SimulateCommand.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/TemporaryDataDir.h"
#include "app/simulate/Milestones.h"
#include "app/simulate/ParallelRuns.h"
#include "app/simulate/Program.h"
#include "app/simulate/Progress.h"
#include "app/simulate/Simulation.h"
#include "engine/scene/SceneError.h"

namespace app::simulate {

namespace fs = std::filesystem;

namespace {

// The scripts folder is a sibling of the assets folder, so the script is found from the assets
// path and not from the working directory.
fs::path ReportScript(const fs::path& assets) {
    return assets.parent_path() / "scripts" / "balance-report.py";
}

// Both the single run and each child of a batch end here, so their folders have the same three
// files. Milestones are derived from the timeline, not recorded during the run.
void WriteRun(const RunResult& result, const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream timeline(dir / "timeline.csv", std::ios::binary | std::ios::trunc);
    WriteTimelineCsv(timeline, result.weaponNames, result.timeline);
    std::ofstream milestones(dir / "milestones.csv", std::ios::binary | std::ios::trunc);
    WriteMilestonesCsv(milestones, ExtractMilestones(result.timeline, result.weaponNames));
    std::ofstream purchases(dir / "purchases.csv", std::ios::binary | std::ios::trunc);
    WritePurchasesCsv(purchases, result.purchases);
    // A stream that failed stays failed, so one test after the three files also catches one that
    // never opened, for instance in a folder without write permission.
    if (!timeline || !milestones || !purchases)
        throw std::runtime_error("cannot write the CSVs in " + dir.string());
}

// The child must play as the parent was told to, so an option that changes the game has to be
// passed on here. Left out are --runs, whose default of 1 is what a child needs, and --log-time,
// which only matters to the report the parent draws.
std::vector<std::string> ChildCommand(const SimulateOptions& options, uint32_t seed, const fs::path& out) {
    std::vector<std::string> command = {fs::read_symlink("/proc/self/exe").string(),
                                        "simulate",
                                        "--child",
                                        "--minutes",
                                        std::to_string(options.minutes),
                                        "--policy",
                                        options.policy,
                                        "--taps-per-second",
                                        std::to_string(options.tapsPerSecond),
                                        "--seed",
                                        std::to_string(seed),
                                        "--out",
                                        out.string()};
    // Passed on as the text the user gave, in the same order; the child parses it again.
    for (const auto& set : options.sets) {
        command.push_back("--set");
        command.push_back(set);
    }
    return command;
}

// What the runs were, for the report's page.
void WriteSettings(const SimulateOptions& o, const fs::path& out) {
    fs::create_directories(out);
    std::ofstream file(out / "settings.txt", std::ios::trunc);
    file << "policy " << o.policy
         << (o.policy == "tapper" ? ", " + std::to_string(o.tapsPerSecond) + " taps/s" : "") << ", "
         << o.minutes << " simulated minutes, seed " << o.seed;
    // With seed 5 and 3 runs this reads "seed 5 to 7 (3 runs)". OptionsProblem has already refused
    // a last seed above the 32-bit range.
    if (o.runs > 1) file << " to " << o.seed + o.runs - 1 << " (" << o.runs << " runs)";
    file << '\n';
    for (const auto& set : o.sets) file << "--set " << set << '\n';
}

// Returns the status for bad input, so a caller can print the reason and leave in one statement.
int Refuse(const std::string& what) {
    std::cerr << "ragdoll-arena simulate: " << what << '\n';
    return 2;
}

}  // namespace

int RunSimulate(const SimulateOptions& options, const fs::path& assets) {
    // Comes first because tune has its own options and checks; the simulate options beside it keep
    // their defaults or go unused.
    if (options.tune.chosen) return RunTune(options.tune, assets);
    if (const std::string problem = OptionsProblem(options); !problem.empty()) return Refuse(problem);
    const fs::path script = ReportScript(assets);
    // A child skips these checks, since it draws no report and its parent has passed them before
    // starting it.
    if (!options.child) {
        if (!fs::exists(script)) return Refuse("the report script " + script.string() + " is missing");
        if (!PythonHas({"matplotlib"}))
            return Refuse("matplotlib is missing for " + kPython.string() +
                          " (scripts/setup.sh installs python3-matplotlib)");
    }
    // The two indexes below rely on the command line taking exactly two folders for --compare. A
    // folder counts as a report if it has a single run's timeline.csv or a batch's runs/.
    if (!options.compare.empty()) {
        for (const auto& dir : options.compare)
            if (!fs::exists(dir / "timeline.csv") && !fs::is_directory(dir / "runs"))
                return Refuse(dir.string() + " is not a report folder (no timeline.csv, no runs/)");
        std::vector<std::string> command = {kPython.string(),
                                            script.string(),
                                            "--compare",
                                            options.compare[0].string(),
                                            options.compare[1].string(),
                                            "--out",
                                            options.out.string()};
        if (options.logTime) command.push_back("--log-time");
        // The script refuses a damaged report folder with one line and status 2.
        return RunProgram(command);
    }

    RunSettings settings;
    // Dereferenced without a test: the --policy check admits just the three known names. A name
    // added there must be known to PolicyByName too.
    settings.policy = *PolicyByName(options.policy);
    settings.minutes = options.minutes;
    settings.tapsPerSecond = options.tapsPerSecond;
    settings.seed = options.seed;
    try {
        for (const auto& text : options.sets) settings.overrides.push_back(ParseSceneOverride(text));
        // Loads the scene once in the parent, so a bad override is refused with one message before
        // any output, not by every child in turn. A child goes without, as RunSimulation applies
        // the overrides itself.
        if (!options.child) CheckRunSettings(settings, assets);
    } catch (const std::exception& e) {
        return Refuse(e.what());
    }

    try {
        if (!options.child) WriteSettings(options, options.out);
        if (options.child || options.runs == 1) {
            TemporaryDataDir data;  // a fresh save for the run
            Progress progress(options.minutes, stderr);
            const RunResult result = RunSimulation(settings, assets, data.path(), [&](double minutes) {
                // A child's stdout carries progress for the parent, and std::endl flushes each
                // line so that it does not wait in a buffer until the run ends.
                if (options.child)
                    std::cout << "minutes " << minutes << std::endl;
                else
                    progress.Update(minutes);
            });
            if (!options.child) progress.Finish();
            WriteRun(result, options.out);
            if (options.child) return 0;
        } else {
            std::vector<std::vector<std::string>> commands;
            for (unsigned i = 0; i < options.runs; ++i)
                commands.push_back(
                    ChildCommand(options, options.seed + i,
                                 options.out / "runs" / ("seed-" + std::to_string(options.seed + i))));
            fs::create_directories(options.out / "runs");
            // The last minutes reported by each run. A report replaces its run's entry, and the
            // bar shows the sum: three 60-minute runs at 10, 20 and 30 minutes stand at 60 of 180.
            std::vector<double> done(options.runs, 0);
            Progress progress(options.minutes * options.runs, stderr);
            // hardware_concurrency may return 0 when the count is unknown; at least one run must
            // still go ahead.
            const size_t cores = std::max(1u, std::thread::hardware_concurrency());
            const bool ok =
                RunInParallel(commands, std::min<size_t>(cores, options.runs), [&](size_t i, double m) {
                    done[i] = m;
                    double total = 0;
                    for (double d : done) total += d;
                    progress.Update(total);
                });
            progress.Finish();
            // One failed run stops the report, so that it is not drawn from part of the seeds.
            if (!ok) {
                std::cerr << "ragdoll-arena simulate: a run failed; its messages are above\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "ragdoll-arena simulate: " << e.what() << '\n';
        return 1;
    }
    std::vector<std::string> command = {kPython.string(), script.string(), "--out", options.out.string()};
    if (options.logTime) command.push_back("--log-time");
    // Any failure of the script becomes status 1 here, because the input was accepted long before.
    if (RunProgram(command) != 0) return 1;
    std::cerr << "simulate: report in " << (options.out / "report.md").string() << '\n';
    return 0;
}

}  // namespace app::simulate
