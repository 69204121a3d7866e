#pragma once
#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// What a headless run leaves behind, in the one line it ends with: how long it played, the balance
// and the workers by level (when the scene has a ledger and slots), and where the save is.
struct RunEnd {
    long long frames = 0;
    double dt = 0;
    std::filesystem::path dataDir;
    bool temporary = false;  // the throwaway folder of a run without --data-dir
    bool saved = true;
};
std::string RunSummaryLine(engine::Engine& engine, const RunEnd& end);

}  // namespace app
