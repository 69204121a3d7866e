#pragma once
// Ceilings on what a scene file may ask for. A count the game builds or loops over (clones in a
// pool, particles, points of a trail) gets one, checked when the file is loaded, so no file can make
// the game grow without bound; the README lists them.
#include <cstdint>
#include <string>

#include "engine/core/Quote.h"

namespace engine {

// A check for TypeBuilder::Field: refuses a value above `most`, naming what the field counts
// ("clones in a pool"). `most` is a whole number.
template <class V>
auto Ceiling(V most, const char* counts) {
    return [most, counts](const V& value) -> std::string {
        if (!(value > most)) return {};
        return "above the ceiling of " + Grouped(static_cast<std::uint64_t>(most)) + " " + counts;
    };
}

}  // namespace engine
