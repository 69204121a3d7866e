/*
 * Checks the ranges of a parameter search against the real scene, then leaves the search itself to
 * a Python script. AddTuneCommand fills TuneOptions and marks it as chosen, which makes
 * RunSimulate hand over to RunTune. RunTune loads the scene, reads each field's present value and
 * tries both ends of its range, collecting script arguments as it goes. The script also gets the
 * path of this executable, to run as its simulator. Refused input gives status 2 before the script
 * starts; after that the status is the script's.
 */
#include "app/simulate/TuneCommand.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "app/OptionChecks.h"
#include "app/Options.h"
#include "app/simulate/Program.h"
#include "app/simulate/TuneParam.h"
#include "engine/core/Compat.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace app::simulate {

namespace fs = std::filesystem;

namespace {

int Refuse(const std::string& what) {
    std::cerr << "ragdoll-arena simulate tune: " << what << '\n';
    return 2;
}

// Writes a scene value as text for the script's --current, keeping it exact without needless
// digits.
std::string NumberText(const nlohmann::json& value) {
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    // Reader values may be floats widened to double. If narrowing to float and back changes
    // nothing, the float's short form is enough: 0.5 passes, while the double 0.1 does not, since
    // its float is about 0.1000000015.
    const double number = value.get<double>();
    char text[64];
    // A float field reads as the scene file writes it ("1.193", not "1.19299996").
    if (const auto single = static_cast<float>(number); static_cast<double>(single) == number) {
        // to_chars writes no terminating null, so the string is built up to the returned pointer.
        const auto [ptr, ec] = compat::to_chars(text, text + sizeof text, single);
        return std::string(text, ptr);
    }
    // 17 significant digits bring any double back exactly; 0.1 becomes 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
}

}  // namespace

CLI::App& AddTuneCommand(CLI::App& simulate, TuneOptions& o) {
    CLI::App& tune = *simulate.add_subcommand(
        "tune", "Search scene values against pacing goals (Optuna; on the cores or a Dask cluster)");
    // Checked only for presence here; the text is parsed in RunTune, where the scene is at hand.
    tune.add_option("--param", o.params, "<object path>:<Component>.<field>=LO..HI, a value to search")
        ->required()
        ->take_all();
    tune.add_option("--goal", o.goals, "A pacing goal such as max-wait-30m<=60 or first-add=12..20")
        ->required()
        ->take_all();
    tune.add_option("--policy", o.policies, "The players judged, worst case: idle, greedy, tapper")
        ->check(CLI::IsMember({"idle", "greedy", "tapper"}))
        ->take_all()
        ->capture_default_str();
    tune.add_option("--minutes", o.minutes, "Simulated minutes a run")
        ->check([](const std::string& text) {
            return NumberProblem(text, 1.0 / 60, 24.0 * 60,
                                 "of minutes from 1/60 (a second) to 1,440 (a day)");
        })
        ->capture_default_str();
    tune.add_option("--seeds", o.seeds, "Seeds every trial is judged on, worst case")
        ->check([](const std::string& text) { return WholeNumberProblem(text, 1, 100); })
        ->capture_default_str();
    tune.add_option("--trials", o.trials, "Trials")
        ->check([](const std::string& text) { return WholeNumberProblem(text, 1, 100000); })
        ->capture_default_str();
    tune.add_option("--batch", o.batch,
                    "Trials asked for at once; a tune repeats for the same seed and batch")
        ->check([](const std::string& text) { return WholeNumberProblem(text, 1, 1000); })
        ->capture_default_str();
    // No default is captured: the field's 0 stands for the number of cores and lies outside the
    // accepted range.
    tune.add_option("--jobs", o.jobs, "Runs at once on this machine (default: its cores)")
        ->check([](const std::string& text) { return WholeNumberProblem(text, 1, 1024); });
    tune.add_option("--seed", o.seed, "The search's seed")
        ->check([](const std::string& text) {
            return WholeNumberProblem(text, 0, std::numeric_limits<uint32_t>::max());
        })
        ->capture_default_str();
    tune.add_option("--scheduler", o.scheduler, "tcp://HOST:PORT: run the trials on a Dask cluster");
    tune.add_option("--out", o.out, "Output folder")->capture_default_str();
    tune.add_flag("--no-reports", o.noReports, "Skip the reports of today's and the best values at the end");
    // Runs only when the subcommand was given, and RunSimulate branches on this flag.
    tune.final_callback([&o] { o.chosen = true; });
    return tune;
}

int RunTune(const TuneOptions& options, const fs::path& assets) {
    if (!std::isfinite(options.minutes)) return Refuse("--minutes must be a number");
    std::vector<std::string> command;
    try {
        // This engine only serves to test the ranges, and no frame is played. One loaded scene is
        // shared by all the parameters.
        engine::Engine engine(options.seed);
        engine::LoadScene(engine.scene(), ScenePath("Main", assets), assets / "templates");
        for (const auto& text : options.params) {
            try {
                const TuneParam param = ParseTuneParam(text);
                // Has to be read before ApplySceneOverrides below, which leaves the field at the
                // high end of the range. The low value only completes the override; SceneValue
                // ignores it.
                const nlohmann::json today = SceneValue(engine.scene(), param.At(param.low));
                if (!today.is_number()) return Refuse("--param '" + text + "': the field is not a number");
                // Both ends must be values the scene takes.
                ApplySceneOverrides(engine.scene(), {param.At(param.low), param.At(param.high)});
                // The arguments gather here before the program's name is known to be usable; the
                // interpreter and script go in front further down.
                command.insert(command.end(), {"--param", text, "--current", NumberText(today)});
            } catch (const OverrideError& e) {
                // Told as the --param it came from, not as the --set made of it.
                const std::string what = e.what();
                // Comparing rfind at position 0 with 0 tests for a prefix. From "--set 'A:B.c=1':
                // reason" the part after "': " is kept, three characters past the match.
                const auto reason = what.rfind("--set ", 0) == 0 ? what.find("': ") : std::string::npos;
                // An error from ParseTuneParam already starts with --param, so it goes on
                // unchanged to the outer catch, which prints it and returns 2.
                if (reason == std::string::npos) throw;
                return Refuse("--param '" + text + "': " + what.substr(reason + 3));
            }
        }
    } catch (const std::exception& e) {
        return Refuse(e.what());
    }
    const fs::path script = assets.parent_path() / "scripts" / "balance-tune.py";
    if (!fs::exists(script)) return Refuse("the tuner script " + script.string() + " is missing");
    if (!PythonHas({"optuna", "distributed", "matplotlib"}))
        return Refuse(
            "optuna, distributed or matplotlib is missing for " + kPython.string() +
            " (scripts/setup.sh installs python3-optuna, python3-distributed and python3-matplotlib)");
    // Inserted at the front, so the --param and --current pairs collected above follow as the
    // script's arguments.
    command.insert(command.begin(), {kPython.string(), script.string(), "--simulator",
                                     fs::read_symlink("/proc/self/exe").string()});
    for (const auto& goal : options.goals) command.insert(command.end(), {"--goal", goal});
    for (const auto& policy : options.policies) command.insert(command.end(), {"--policy", policy});
    char minutes[32];
    // Short and without padding zeros: 30 gives "30" and 0.5 gives "0.5".
    std::snprintf(minutes, sizeof minutes, "%.9g", options.minutes);
    command.insert(command.end(), {"--minutes", minutes, "--seeds", std::to_string(options.seeds), "--trials",
                                   std::to_string(options.trials), "--batch", std::to_string(options.batch),
                                   "--seed", std::to_string(options.seed), "--out", options.out.string()});
    // Passed only when set, since 0 is not a number of jobs but leaves the choice to the script.
    if (options.jobs) command.insert(command.end(), {"--jobs", std::to_string(options.jobs)});
    if (!options.scheduler.empty()) command.insert(command.end(), {"--scheduler", options.scheduler});
    if (options.noReports) command.push_back("--no-reports");
    return RunProgram(command);
}

}  // namespace app::simulate
