#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/simulate/TuneCommand.h"

namespace CLI {
class App;
}

namespace app::simulate {

struct SimulateOptions {
    double minutes = 60;
    std::string policy = "greedy";
    double tapsPerSecond = 4;
    uint32_t seed = 1;
    unsigned runs = 1;
    std::vector<std::string> sets;
    std::filesystem::path out = "simulate-report";
    std::vector<std::filesystem::path> compare;
    bool logTime = false;  // the report's time axes on a log scale
    TuneOptions tune;      // `simulate tune`
    // Internal: one run of a parallel batch, reporting progress on stdout, writing only its CSVs.
    bool child = false;
};

// `ragdoll-arena simulate ...`: registers the subcommand and its options on `cli`.
CLI::App& AddSimulateCommand(CLI::App& cli, SimulateOptions& options);
// What is wrong with options the command line's own checks let through, or "" (SimulateOptions.cpp,
// with AddSimulateCommand: what a command line may ask, apart from running it).
std::string OptionsProblem(const SimulateOptions& options);
// Runs it (or `simulate tune`): 0 done, 1 a run or the report failed, 2 bad input (one line; nothing
// written).
int RunSimulate(const SimulateOptions& options, const std::filesystem::path& assets);

}  // namespace app::simulate
