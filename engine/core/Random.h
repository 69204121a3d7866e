#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The seeded random source of one engine; the same seed gives the same game.
class Random {
  public:
    explicit Random(uint32_t seed = 1) : generator_(seed) {}
    void Seed(uint32_t seed) { generator_.seed(seed); }

    // From `first` (included) towards `second` (excluded); equal bounds give `first`.
    // Range(5, 2) gives 5, 4 or 3.
    int Range(int first, int second);
    // Between both bounds, both included.
    float Range(float first, float second);
    // In [0, 1], both included.
    float Value();

  private:
    std::mt19937 generator_;
};

}  // namespace engine
