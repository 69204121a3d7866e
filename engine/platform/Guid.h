#pragma once
#include <string>

namespace engine {

// A new random GUID in its 36-character form (8-4-4-4-12 lower-case hex digits, version 4). Drawn
// from the system's entropy, never from the game's seeded random numbers: two runs with one seed
// must not name their files alike.
std::string NewGuid();

}  // namespace engine
