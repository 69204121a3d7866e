#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app::simulate {

struct TuneOptions {
    std::vector<std::string> params;  // <object path>:<Component>.<field>=LO..HI
    std::vector<std::string> goals;   // <figure><=X, <figure>>=X, <figure>=A..B
    std::vector<std::string> policies{"idle"};
    double minutes = 30;
    unsigned seeds = 1;
    unsigned trials = 50;
    unsigned batch = 8;
    unsigned jobs = 0;  // 0: the machine's cores
    uint32_t seed = 1;
    std::string scheduler;  // tcp://HOST:PORT of a Dask scheduler, or none
    std::filesystem::path out = "tune-report";
    bool noReports = false;
    bool chosen = false;  // set when the command line names `simulate tune`
};

// `ragdoll-arena simulate tune ...`: searches scene values against pacing goals.
CLI::App& AddTuneCommand(CLI::App& simulate, TuneOptions& options);
// Checks the ranges against the scene, then hands the search to scripts/balance-tune.py. 0 done,
// 1 the search failed, 2 bad input (one line; nothing written).
int RunTune(const TuneOptions& options, const std::filesystem::path& assets);

}  // namespace app::simulate
