#pragma once
#include <nlohmann/json.hpp>

namespace engine {

class Engine;

// The engine's state as JSON: frame, time, every preference (key, type, value), every world object
// (path, active, layer, world position) with its components' reflected fields, and the log.
nlohmann::ordered_json DumpState(Engine& engine);

}  // namespace engine
