/*
 * Draws from Random with fixed seeds, so a result is the same on every run, and checks the integer
 * ranges, the real ranges and the repeatability of a sequence. The parameterized test compares the
 * set of values seen with an exact expected set, while the later tests check bounds or compare
 * whole sequences made by Draws. The last test reaches the generator through an Engine instead of
 * building one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace engine::random_test {

// The first bound is included and the second excluded in either direction: {5, 2} gives 5, 4, 3
// and never 2. Equal bounds give that bound.
struct IntCase {
    int first;
    int second;
    std::set<int> values;  // every value the range gives, and nothing else
};

class IntRangeTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntRangeTest, IncludesTheFirstBoundAndExcludesTheSecond) {
    const IntCase c = GetParam();
    Random random(12345);
    std::set<int> seen;
    // With at most ten possible values, 2000 draws leave practically no chance of missing one.
    for (int i = 0; i < 2000; ++i) seen.insert(random.Range(c.first, c.second));
    EXPECT_EQ(seen, c.values);
}

INSTANTIATE_TEST_SUITE_P(Bounds, IntRangeTest,
                         ::testing::Values(IntCase{0, 3, {0, 1, 2}}, IntCase{5, 2, {5, 4, 3}},
                                           IntCase{-2, 2, {-2, -1, 0, 1}}, IntCase{2, -2, {2, 1, 0, -1}},
                                           IntCase{0, 1, {0}}, IntCase{1, 0, {1}}, IntCase{7, 7, {7}},
                                           IntCase{-1, -1, {-1}},
                                           IntCase{0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));

TEST(RandomTest, ExtremeIntegerBoundsStayInRange) {
    Random random(3);
    for (int i = 0; i < 1000; ++i) {
        // The distance between these bounds does not fit in an int, so a plain signed subtraction
        // would overflow.
        const int wide = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
        const int reversed = random.Range(INT_MAX, INT_MIN);
        EXPECT_GT(reversed, INT_MIN);
    }
}

TEST(RandomTest, RealRangeIncludesBothBoundsAndNothingOutside) {
    Random random(99);
    // Both start outside the range on the far side, so the first draw replaces them.
    float low = 10, high = -10;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        low = std::min(low, v);
        high = std::max(high, v);
        const float reversed = random.Range(2.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 2.0f);
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    // A slice of 0.01 from a width of 4 should catch about 50 of the 20000 draws.
    EXPECT_LT(low, -1.49f);
    EXPECT_GT(high, 2.49f);
    EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
}

// Takes the generator by reference, so each call moves it on by 100 draws, integer and real in
// turn.
std::vector<float> Draws(Random& random) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(random.Range(0, 1000)));
        out.push_back(random.Range(0.0f, 1.0f));
    }
    return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    const auto first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(c));
    // The generator is already 100 draws in, so only a full reset of its state gives the first
    // sequence again.
    a.Seed(42);
    EXPECT_EQ(Draws(a), first) << "re-seeding starts the sequence again";
}

TEST(RandomTest, EachEngineDrawsFromItsOwnSeed) {
    std::vector<float> first, second;
    {
        Engine engine(5, "Main");
        first = Draws(engine.random());
    }
    {
        Engine engine(5, "Main");
        second = Draws(engine.random());
    }
    EXPECT_EQ(first, second);
}

}  // namespace engine::random_test
