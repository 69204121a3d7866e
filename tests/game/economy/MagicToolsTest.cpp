/*
 * Checks how amounts become short numbers: K, M, G and T suffixes for large ones, as text or as a
 * number with its unit, and m, u, n and p prefixes for small ones. Tables of cases drive
 * parameterized tests, and single tests cover defaults, special values, rejected arguments and
 * number symbols. The two-place table feeds both the text test and the float test, so a changed
 * row affects both. The number culture is shared static state, so tests that set it must put it
 * back.
 */
#include "game/economy/MagicTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game {
namespace {

// The text serves as the expected result twice: the string test compares it whole, and the float
// test splits it into number and unit. Rows in the two-place table must therefore end in a digit
// or in exactly one suffix letter.
struct KmgCase {
    float data;
    int decimalPlaces;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KmgCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const KmgCase& c, std::ostream* out) {
    *out << c.data << " with " << c.decimalPlaces << " places -> \"" << c.text << "\"";
}

// Worked examples with two places; each float literal is the float nearest the written number.
const KmgCase kTwoPlaces[] = {
    {0.0f, 2, "0"},
    {7.5f, 2, "7.5"},
    {0.125f, 2, "0.12"},    // tie to even
    {0.375f, 2, "0.38"},    // tie to even
    {2.125f, 2, "2.12"},    // tie to even
    {12.345f, 2, "12.35"},  // the float lies just above 12.345
    {999.0f, 2, "999"},
    {999.994f, 2, "999.99"},
    {999.999f, 2, "1000"},  // below 1000 before rounding, so no suffix
    {1000.0f, 2, "1K"},
    {1005.0f, 2, "1K"},     // 1005 / 1000 in single precision lies just below 1.005
    {1055.0f, 2, "1.05K"},  // single-precision division
    {1234.0f, 2, "1.23K"},
    {1235.0f, 2, "1.24K"},
    {1500.0f, 2, "1.5K"},
    {12345.0f, 2, "12.35K"},
    {99999.0f, 2, "100K"},
    {999999.0f, 2, "1000K"},  // below 10^6 before rounding
    {1000000.0f, 2, "1M"},
    {1005000.0f, 2, "1M"},  // 1.005 in double lies just below 1.005
    {1234567.0f, 2, "1.23M"},
    {16777216.0f, 2, "16.78M"},
    {22222222.0f, 2, "22.22M"},
    {1000000000.0f, 2, "1G"},
    {2500000000000.0f, 2, "2.5T"},      // the float is 2499999956992
    {1000000000000000.0f, 2, "1000T"},  // the float is 999999986991104
    {-1.0f, 2, "-1"},
    {-1500.0f, 2, "-1.5K"},  // the suffix follows the magnitude, the sign stays
    {-2500000.0f, 2, "-2.5M"},
};

// Only the text test runs these rows. The suffix is picked before rounding here too: 999.5 with no
// places rounds to 1000 yet gets no K, while 1500 becomes 1.5 K and then the even neighbour 2.
const KmgCase kOtherPlaces[] = {
    {1500.0f, 0, "2K"},
    {2500.0f, 0, "2K"},  // ties to even
    {999.5f, 0, "1000"},
    {1550.0f, 1, "1.5K"},  // the single-precision quotient lies below 1.55
    {1250.0f, 1, "1.2K"},  // tie to even
    {999999.0f, 3, "999.999K"},
    // The general format: 15 significant digits at most, exponents below 10^-5 and from 10^15 up.
    {0.1f, 15, "0.100000001490116"},
    {0.0001f, 4, "0.0001"},
    {0.00001f, 5, "1E-05"},
    {0.000001f, 15, "9.99999997E-07"},
    {1e27f, 2, "999999988484155T"},  // the 15th digit is rounded
    {1e28f, 2, "9.99999944211969E+15T"},
    {std::numeric_limits<float>::max(), 2, "3.40282346638529E+26T"},  // past 10^16, kept unrounded
    {-std::numeric_limits<float>::max(), 15, "-3.40282346638529E+26T"},
};

class ConvertToKMGStringTest : public ::testing::TestWithParam<KmgCase> {};

TEST_P(ConvertToKMGStringTest, FormatsAmount) {
    const KmgCase& c = GetParam();
    EXPECT_EQ(MagicTools::ConvertToKMGString(c.data, c.decimalPlaces), c.text);
}

// The prefix and the row index form the test name, so a row inserted in the middle renumbers the
// ones after it.
INSTANTIATE_TEST_SUITE_P(TwoPlaces, ConvertToKMGStringTest, ::testing::ValuesIn(kTwoPlaces));
INSTANTIATE_TEST_SUITE_P(OtherPlaces, ConvertToKMGStringTest, ::testing::ValuesIn(kOtherPlaces));

// 1234 / 1000 is 1.234, which tells the default apart from its neighbours: one place would give
// 1.2K and three 1.234K.
TEST(ConvertToKMGString, DefaultsToTwoPlaces) {
    EXPECT_EQ(MagicTools::ConvertToKMGString(1234.0f), "1.23K");
}

// Dividing infinity or NaN by a finite scale leaves it unchanged, so the symbol itself appears
// with the largest suffix behind it.
TEST(ConvertToKMGString, SpecialValuesFallIntoTheTopSuffix) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(MagicTools::ConvertToKMGString(inf), "InfinityT");
    EXPECT_EQ(MagicTools::ConvertToKMGString(-inf), "-InfinityT");
    EXPECT_EQ(MagicTools::ConvertToKMGString(std::numeric_limits<float>::quiet_NaN()), "NaNT");
}

// Rounding a small negative number gives the floating-point value -0.0, which still carries a sign
// bit. These cases require that the sign does not reach the text.
TEST(ConvertToKMGString, NegativeAmountsRoundedToZeroShowNoSign) {
    EXPECT_EQ(MagicTools::ConvertToKMGString(-0.0f), "0");
    EXPECT_EQ(MagicTools::ConvertToKMGString(-0.001f), "0");
    EXPECT_EQ(MagicTools::ConvertToKMGString(-0.4f, 0), "0");
}

// The float twin runs the text operation's first three steps, so its number and suffix are exactly what
// the text shows.
class FloatTwinTest : public ::testing::TestWithParam<KmgCase> {};

// The expectation is taken apart from the text: "1.23K" gives the number 1.23 and the unit "K",
// while "999.99" has no suffix and is parsed whole with an empty unit.
TEST_P(FloatTwinTest, MatchesTheText) {
    const KmgCase& c = GetParam();
    // Starting from a non-empty unit proves that the call overwrites it even when the amount needs
    // no suffix.
    std::string unit = "stale";
    const float value = MagicTools::ConvertToKMG(c.data, unit, c.decimalPlaces);
    const std::string text = c.text;
    const bool suffixed = std::string_view("KMGT").find(text.back()) != std::string_view::npos;
    const std::string number = suffixed ? text.substr(0, text.size() - 1) : text;
    EXPECT_EQ(unit, suffixed ? text.substr(text.size() - 1) : "");
    // The comparison is exact: stof yields the float nearest the printed decimal, and the
    // conversion must return that very float.
    EXPECT_EQ(value, std::stof(number));
}

INSTANTIATE_TEST_SUITE_P(TwoPlaces, FloatTwinTest, ::testing::ValuesIn(kTwoPlaces));

struct DoubleCase {
    double data;
    double value;
    const char* unit;
};

class DoubleTwinTest : public ::testing::TestWithParam<DoubleCase> {};

// No places are passed, so the default of two applies. DoubleCase has no printer, which is why
// each check adds the amount to its message.
TEST_P(DoubleTwinTest, ScalesInDoublePrecision) {
    const DoubleCase& c = GetParam();
    std::string unit = "stale";
    EXPECT_EQ(MagicTools::ConvertToKMG(c.data, unit), c.value) << c.data;
    EXPECT_EQ(unit, c.unit) << c.data;
}

INSTANTIATE_TEST_SUITE_P(Amounts, DoubleTwinTest,
                         ::testing::Values(DoubleCase{999.0, 999.0, ""}, DoubleCase{0.125, 0.12, ""},
                                           // Unlike the float forms, 1055 / 1000 in double rounds up.
                                           DoubleCase{1055.0, 1.06, "K"}, DoubleCase{1000.0, 1.0, "K"},
                                           DoubleCase{999999.0, 1000.0, "K"},
                                           DoubleCase{1234567.0, 1.23, "M"}, DoubleCase{2.5e9, 2.5, "G"},
                                           DoubleCase{2.5e12, 2.5, "T"}, DoubleCase{-1500.0, -1.5, "K"}));

// The literal's type alone selects the overload. Dropping the f from 1055.0f would run the double
// form twice and fail on 1.05.
TEST(ConvertToKMG, FloatAndDoubleTwinsDifferOn1055) {
    std::string floatUnit;
    std::string doubleUnit;
    EXPECT_EQ(MagicTools::ConvertToKMG(1055.0f, floatUnit), 1.05f);
    EXPECT_EQ(MagicTools::ConvertToKMG(1055.0, doubleUnit), 1.06);
    EXPECT_EQ(floatUnit, "K");
    EXPECT_EQ(doubleUnit, "K");
}

TEST(MagicTools, DecimalPlacesOutsideZeroToFifteenAreRejected) {
    std::string unit;
    // -1 and 16 are the nearest values outside the accepted range; the checks after the loop cover
    // its two ends, 0 and 15.
    for (int places : {-1, 16, 100}) {
        SCOPED_TRACE(places);
        EXPECT_THROW(MagicTools::ConvertToKMGString(1.0f, places), std::out_of_range);
        EXPECT_THROW(MagicTools::ConvertToKMG(1.0f, unit, places), std::out_of_range);
        EXPECT_THROW(MagicTools::ConvertToKMG(1.0, unit, places), std::out_of_range);
    }
    // Even where no rounding would happen.
    EXPECT_THROW(MagicTools::ConvertToKMGString(std::numeric_limits<float>::max(), 16), std::out_of_range);
    EXPECT_EQ(MagicTools::ConvertToKMGString(1.0f, 0), "1");
    EXPECT_EQ(MagicTools::ConvertToKMGString(1.0f, 15), "1");
}

class CultureTest : public ::testing::Test {
  protected:
    // The culture outlives the test that sets it. Without this reset, later tests in the same
    // process would print commas and other replaced symbols.
    void TearDown() override { MagicTools::SetCulture(NumberCulture{}); }
};

TEST_F(CultureTest, DefaultIsInvariant) {
    EXPECT_EQ(MagicTools::Culture().decimalSeparator, ".");
    EXPECT_EQ(MagicTools::ConvertToKMGString(1500.0f), "1.5K");
}

// The negative sign is replaced in the exponent as well as in front of the number, and a whole
// amount such as 1000 shows no separator.
TEST_F(CultureTest, UsesTheCulturesSymbols) {
    NumberCulture comma;
    comma.decimalSeparator = ",";
    comma.negativeSign = "~";
    comma.nanSymbol = "n/a";
    MagicTools::SetCulture(comma);
    EXPECT_EQ(MagicTools::ConvertToKMGString(1500.0f), "1,5K");
    EXPECT_EQ(MagicTools::ConvertToKMGString(-0.25f, 2), "~0,25");
    EXPECT_EQ(MagicTools::ConvertToKMGString(0.000001f, 15), "9,99999997E~07");
    EXPECT_EQ(MagicTools::ConvertToKMGString(std::numeric_limits<float>::quiet_NaN()), "n/aT");
    EXPECT_EQ(MagicTools::ConvertToKMGString(1000.0f), "1K");
}

struct MunCase {
    double data;
    double value;
    const char* unit;
};

class ConvertToMUNTest : public ::testing::TestWithParam<MunCase> {};

TEST_P(ConvertToMUNTest, ScalesToMetricPrefix) {
    const MunCase& c = GetParam();
    std::string unit = "stale";
    EXPECT_EQ(MagicTools::ConvertToMUN(c.data, unit), c.value) << c.data;
    EXPECT_EQ(unit, c.unit) << c.data;
}

// The prefix follows the magnitude and is picked with exclusive lower bounds: exactly 0.001 is not
// above the milli bound, so it becomes 1000 u. Zero exceeds no bound and ends at p.
INSTANTIATE_TEST_SUITE_P(Amounts, ConvertToMUNTest,
                         ::testing::Values(MunCase{2.0, 2.0, ""},
                                           MunCase{1.0, 1000.0, "m"},  // bounds exclusive below
                                           MunCase{0.5, 500.0, "m"}, MunCase{0.0012345, 1.23, "m"},
                                           MunCase{0.001, 1000.0, "u"}, MunCase{0.0005, 500.0, "u"},
                                           MunCase{2.5e-7, 250.0, "n"}, MunCase{0.0, 0.0, "p"},
                                           MunCase{-0.5, -500.0, "m"}, MunCase{3e-13, 0.3, "p"}));

TEST(ConvertToMUN, NotANumberFallsIntoPico) {
    std::string unit;
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(MagicTools::ConvertToMUN(std::numeric_limits<double>::quiet_NaN(), unit)));
    EXPECT_EQ(unit, "p");
}

}  // namespace
}  // namespace game
