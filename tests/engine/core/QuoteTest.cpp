/*
 * Checks GroupedDecimal, which puts commas into the whole part of a decimal text, and ShownFloat,
 * which writes a float in that style, against tables of exact strings.
 */
#include "engine/core/Quote.h"

#include <gtest/gtest.h>

namespace {

TEST(GroupedDecimal, GroupsTheWholePartOfPlainDecimalsOnly) {
    // Text that is not a plain decimal, such as "12a34", must come back unchanged.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"0", "0"},
        {"999", "999"},
        {"1600", "1,600"},
        {"-1234567.5", "-1,234,567.5"},
        {"319424.97", "319,424.97"},
        {"16777216", "16,777,216"},
        {"100000.000001", "100,000.000001"},
        {"1e+30", "1e+30"},
        {"nan", "nan"},
        {"-inf", "-inf"},
        {"", ""},
        {"-", "-"},
        {"12a34", "12a34"},
        {".5", ".5"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::GroupedDecimal(c.text), c.shown) << c.text;
}

TEST(ShownFloat, IsShortestGroupedAndWholeBelowTenToTheFifteenth) {
    // The float nearest 3e10 is 30000001024, but the shortest digits that read back are a single
    // 3, hence "30,000,000,000".
    const struct {
        float value;
        const char* shown;
    } cases[] = {
        {0.0f, "0"},
        {1600.5f, "1,600.5"},
        {-3e7f, "-30,000,000"},
        {0.25f, "0.25"},
        {1e-5f, "1e-05"},
        {-1e30f, "-1e+30"},
        {3e38f, "3e+38"},
        {16777216.0f, "16,777,216"},
        {3e10f, "30,000,000,000"},
        {1.5e9f, "1,500,000,000"},
        {319424.97f, "319,424.97"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::ShownFloat(c.value), c.shown) << c.shown;
}

}  // namespace
