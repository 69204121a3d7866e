#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Engine;

// The engine's state as JSON: frame, time, every preference (key, type, value), every world object
// (path, active, layer, world position) with its components' reflected fields, and the log.
nlohmann::ordered_json DumpState(Engine& engine);
// The same as JSON text (`indent` as nlohmann's dump takes it). Text that is not UTF-8 (a damaged
// save's string, a folder name in a log line) cannot be written as JSON: each byte sequence that is
// not UTF-8 shows as U+FFFD, so a dump is always written.
std::string DumpStateText(Engine& engine, int indent = -1);

}  // namespace engine
