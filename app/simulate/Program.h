#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace app::simulate {

// The Python the report and tuner scripts are written for: Debian's, where its matplotlib, optuna
// and distributed packages are, whatever else PATH holds.
inline const std::filesystem::path kPython = "/usr/bin/python3";

// Runs a program without a shell, so no path or value given on the command line is ever parsed
// as one, and waits for it; its exit status, or 1 when it cannot start or dies of a signal.
int RunProgram(const std::vector<std::string>& args);

// Whether kPython can import every module named.
bool PythonHas(const std::vector<std::string>& modules);

}  // namespace app::simulate
