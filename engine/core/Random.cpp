#include "engine/core/Random.h"

namespace engine {

int Random::Range(int first, int second) {
    if (first == second) return first;
    // Our own mapping rather than a standard distribution: the sequence must not depend on the library.
    const uint64_t span =
        first < second ? uint64_t(int64_t(second) - first) : uint64_t(int64_t(first) - second);
    const uint64_t draw = (uint64_t(generator_()) << 32 | generator_()) % span;
    return first < second ? int(int64_t(first) + int64_t(draw)) : int(int64_t(first) - int64_t(draw));
}

float Random::Value() {
    return float(generator_() >> 8) / float((1u << 24) - 1);
}

float Random::Range(float first, float second) {
    return first + (second - first) * Value();
}

}  // namespace engine
