/*
 * Tests Decimal, a signed number with a 96-bit integer part and a scale of 0 to 28 decimal places.
 * The cases cover conversion, parsing, arithmetic and comparison, with rounding half to even and
 * an exception when a result does not fit. Results are mostly compared as text, because equality
 * ignores the scale and would take 3.0 for 3.00. The parameterised tests share BinaryCase and
 * ExpectResult, and the expected strings fix both the value and the number of places.
 */
#include "game/framework/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace game {
namespace {

Decimal D(const char* text) {
    return Decimal::Parse(text);
}

constexpr const char* kMax = "79228162514264337593543950335";  // 2^96 - 1
constexpr const char* kNegMax = "-79228162514264337593543950335";
constexpr const char* kTiny = "0.0000000000000000000000000001";  // 10^-28

TEST(Decimal, DefaultIsZero) {
    const Decimal zero;
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(zero.ToString(), "0");
    EXPECT_EQ(zero.Scale(), 0);
}

TEST(Decimal, IntegersConvertExactly) {
    EXPECT_EQ(Decimal(80).ToString(), "80");
    EXPECT_EQ(Decimal(-7).ToString(), "-7");
    EXPECT_FALSE(Decimal(0).IsNegative());
    // The magnitude 2^63 does not fit a signed 64-bit integer, so the conversion cannot simply
    // negate the input.
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<std::uint64_t>::max()).ToString(), "18446744073709551615");
    EXPECT_EQ(Decimal(std::numeric_limits<std::int32_t>::min()).ToString(), "-2147483648");
    EXPECT_EQ(Decimal(80).Scale(), 0);
}

TEST(Decimal, MaxAndMinValueSpanNinetySixBits) {
    EXPECT_EQ(Decimal::MaxValue().ToString(), kMax);
    EXPECT_EQ(Decimal::MinValue().ToString(), kNegMax);
    // The arguments are the low 64 bits, the high 32 bits, the sign and the scale. So 25 with
    // scale 2 and the sign set is -0.25, and a 1 in the high part alone is 2^64.
    EXPECT_EQ(Decimal::FromParts(~std::uint64_t{0}, ~std::uint32_t{0}, false, 0), Decimal::MaxValue());
    EXPECT_EQ(Decimal::FromParts(25, 0, true, 2).ToString(), "-0.25");
    EXPECT_EQ(Decimal::FromParts(0, 1, false, 0).ToString(), "18446744073709551616");
}

// Both ends of the range are valid: 28 works, while 29 and -1 throw.
TEST(Decimal, FromPartsRejectsScaleOutsideRange) {
    EXPECT_THROW(Decimal::FromParts(1, 0, false, 29), std::out_of_range);
    EXPECT_THROW(Decimal::FromParts(1, 0, false, -1), std::out_of_range);
    EXPECT_EQ(Decimal::FromParts(1, 0, false, 28).ToString(), kTiny);
}

struct FloatCase {
    float value;
    const char* text;
};

class DecimalFromFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(DecimalFromFloatTest, RoundsToSevenSignificantDigits) {
    EXPECT_EQ(Decimal::FromFloat(GetParam().value).ToString(), GetParam().text) << GetParam().value;
}

// Seven significant digits are kept, so 16777216 becomes 16777220. For tiny values the limit of 28
// places cuts in first: 1.23456789e-25 keeps four digits, 1235. The last row, 2^96, is one above
// the maximum but fits because it is rounded to 7.922816e28 first.
INSTANTIATE_TEST_SUITE_P(
    Values, DecimalFromFloatTest,
    ::testing::Values(FloatCase{4.0f, "4"}, FloatCase{80.0f, "80"}, FloatCase{1.5f, "1.5"},
                      FloatCase{1.2f, "1.2"},  // the float is 1.20000004768...
                      FloatCase{0.1f, "0.1"}, FloatCase{-0.25f, "-0.25"}, FloatCase{100.0f, "100"},
                      FloatCase{12.345f, "12.345"}, FloatCase{0.0f, "0"}, FloatCase{-0.0f, "0"},
                      FloatCase{0.01f, "0.01"},  // the float lies below 0.01; rounding carries to a new digit
                      FloatCase{1e12f, "1000000000000"},  // the float is 999999995904
                      FloatCase{16777216.0f, "16777220"}, FloatCase{123456789.0f, "123456800"},
                      FloatCase{10000005.0f, "10000000"},  // exact tie, to even
                      FloatCase{10000015.0f, "10000020"},  // exact tie, to even
                      FloatCase{1e10f, "10000000000"}, FloatCase{1e-28f, "0.0000000000000000000000000001"},
                      FloatCase{1.23456789e-25f, "0.0000000000000000000000001235"},  // only 28 places
                      FloatCase{5e-29f, "0.0000000000000000000000000001"},  // the float lies above 5e-29
                      FloatCase{3e-29f, "0"}, FloatCase{std::numeric_limits<float>::min(), "0"},
                      FloatCase{std::numeric_limits<float>::denorm_min(), "0"},
                      FloatCase{79228162514264337593543950336.0f, "79228160000000000000000000000"}));  // 2^96

TEST(Decimal, FromFloatRejectsWhatDoesNotFit) {
    // The last value rounds to 7.922817e28, which exceeds the maximum of about 7.9228163e28, so
    // the range has to be checked after rounding to seven digits.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1e29f,
                      -7.92281719e28f /* the float after 2^96 */}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Decimal::FromFloat(bad), std::overflow_error);
    }
}

TEST(Decimal, ConvertsToNearestFloatAndDouble) {
    EXPECT_EQ(D("2.4").ToFloat(), 2.4f);
    EXPECT_EQ(D("2.4").ToDouble(), 2.4);
    EXPECT_EQ(D("-0.25").ToFloat(), -0.25f);
    EXPECT_EQ(D("80").ToDouble(), 80.0);
    EXPECT_EQ(Decimal::MaxValue().ToDouble(), 79228162514264337593543950335.0);
    EXPECT_EQ(D(kTiny).ToDouble(), 1e-28);
    // A value between two floats goes to the nearer one, not via double.
    EXPECT_EQ(D("16777217.000000001").ToFloat(), 16777218.0f);
    EXPECT_EQ(D("16777217").ToFloat(), 16777216.0f);  // exact tie between floats, to even
}

TEST(Decimal, FloatRoundTripsThroughSevenDigits) {
    // Each value is written with at most seven significant digits, which is why the rounding in
    // FromFloat loses nothing here.
    for (float f : {1.2f, 1.5f, 12.345f, 999.994f, 0.1f, 2.4f, 1234567.0f}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Decimal::FromFloat(f).ToFloat(), f);
    }
}

struct BinaryCase {
    const char* a;
    const char* b;
    const char* result;  // nullptr: overflow
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of BinaryCase.
void PrintTo(const BinaryCase& c, std::ostream* out) {
    *out << c.a << " and " << c.b;
}

// Both operands are parsed before the throw check, so an overflow in Parse cannot pass for one in
// the operator. The operator comes as a plain function pointer, which works because the lambdas
// passed in capture nothing.
void ExpectResult(const BinaryCase& c, Decimal (*op)(const Decimal&, const Decimal&)) {
    const Decimal a = D(c.a);
    const Decimal b = D(c.b);
    if (c.result == nullptr) {
        EXPECT_THROW(op(a, b), std::overflow_error);
    } else {
        EXPECT_EQ(op(a, b).ToString(), c.result);
    }
}

class DecimalMultiplyTest : public ::testing::TestWithParam<BinaryCase> {};

// The scales of the factors add up, trailing zeros included: 1.5 × 2.0 has two places and gives
// 3.00.
TEST_P(DecimalMultiplyTest, KeepsScaleSumAndRoundsHalfEven) {
    ExpectResult(GetParam(), [](const Decimal& a, const Decimal& b) { return a * b; });
    // Multiplication commutes, including its rounding.
    ExpectResult({GetParam().b, GetParam().a, GetParam().result},
                 [](const Decimal& a, const Decimal& b) { return a * b; });
}

// Ties go to the even digit: 10^-28 times 1.5 and times 2.5 both end in 2. In the carry row the
// exact product is 7922816251426433759354395033.599. Keeping one place would round the digits up
// to 2^96, which does not fit, so no place is kept and the result ends in 5034.
INSTANTIATE_TEST_SUITE_P(
    Products, DecimalMultiplyTest,
    ::testing::Values(BinaryCase{"1.5", "2", "3.0"}, BinaryCase{"1.5", "2.0", "3.00"},
                      BinaryCase{"-0.25", "4", "-1.00"}, BinaryCase{"-1.5", "-2", "3.0"},
                      BinaryCase{"0", "-3", "0"}, BinaryCase{"-0.5", "0", "0.0"},
                      BinaryCase{"2", "1.2", "2.4"},
                      // Past 28 places: round half to even at the 28th.
                      BinaryCase{kTiny, "1.5", "0.0000000000000000000000000002"},
                      BinaryCase{kTiny, "2.5", "0.0000000000000000000000000002"},
                      BinaryCase{kTiny, "3.5", "0.0000000000000000000000000004"},
                      BinaryCase{kTiny, "0.5", "0.0000000000000000000000000000"},
                      BinaryCase{kTiny, "-0.5", "0.0000000000000000000000000000"},
                      BinaryCase{kTiny, "0.51", "0.0000000000000000000000000001"},  // not a tie
                      BinaryCase{"7.9228162514264337593543950335", "7.9228162514264337593543950335",
                                 "62.771017353866807638357894230"},
                      BinaryCase{"123456789012.3456789", "123456789012.3456789",
                                 "15241578753238836750190.519988"},
                      BinaryCase{"0.3333333333333333333333333333", "3", "0.9999999999999999999999999999"},
                      // Past 96 bits: drop as few places as needed.
                      BinaryCase{kMax, "0.5", "39614081257132168796771975168"}, BinaryCase{kMax, "1.0", kMax},
                      // Rounding up carries into bit 96, so one more place goes.
                      BinaryCase{"71376722985823727561751306609", "0.111", "7922816251426433759354395034"},
                      BinaryCase{kMax, "2", nullptr}, BinaryCase{kMax, "1.00000000001", nullptr},
                      BinaryCase{"1234567890123456.789", "1234567890123456.789", nullptr}));

class DecimalAddTest : public ::testing::TestWithParam<BinaryCase> {};

// The sum takes the larger of the two scales, so 1.50 + 1 is 2.50, and places are given up only
// when the digits exceed 96 bits.
TEST_P(DecimalAddTest, KeepsLargerScale) {
    ExpectResult(GetParam(), [](const Decimal& a, const Decimal& b) { return a + b; });
    ExpectResult({GetParam().b, GetParam().a, GetParam().result},
                 [](const Decimal& a, const Decimal& b) { return a + b; });
}

// Adding 0.05 to 7922816251426433759354395033.5 gives .55, a tie at one place that would round up
// to 2^96, so the place is dropped and the result ends in 5034. Adding 0.04 gives .54, which
// rounds down to .5 and still fits.
INSTANTIATE_TEST_SUITE_P(
    Sums, DecimalAddTest,
    ::testing::Values(BinaryCase{"1.5", "1.25", "2.75"}, BinaryCase{"1.50", "1", "2.50"},
                      BinaryCase{"-0.25", "0.25", "0.00"}, BinaryCase{"1", "-1.5", "-0.5"},
                      BinaryCase{"-1", "-2.5", "-3.5"}, BinaryCase{kMax, "0.4", kMax},
                      BinaryCase{kMax, kTiny, kMax}, BinaryCase{kNegMax, "-0.49", kNegMax},
                      BinaryCase{"7922816251426433759354395033.5", "0.05", "7922816251426433759354395034"},
                      BinaryCase{"7922816251426433759354395033.5", "0.04", "7922816251426433759354395033.5"},
                      BinaryCase{"0.9999999999999999999999999999", "7922816251426433759354395033",
                                 "7922816251426433759354395034"},
                      BinaryCase{kMax, "0.5", nullptr},  // tie rounds up to 2^96
                      BinaryCase{kMax, "1", nullptr}, BinaryCase{kNegMax, "-1", nullptr}));

TEST(Decimal, SubtractsByAddingTheNegation) {
    EXPECT_EQ((D("1") - D("1.5")).ToString(), "-0.5");
    EXPECT_EQ((D("0.3") - D("0.1000000000000000000000000001")).ToString(), "0.1999999999999999999999999999");
    EXPECT_EQ((Decimal::MaxValue() - Decimal::MaxValue()).ToString(), "0");
    EXPECT_THROW(Decimal::MinValue() - Decimal(1), std::overflow_error);
    // Negation flips the sign and keeps the scale, but a zero stays without a sign.
    EXPECT_EQ((-D("1.50")).ToString(), "-1.50");
    EXPECT_EQ((-Decimal(0)).ToString(), "0");
}

TEST(Decimal, CompoundAssignment) {
    Decimal d = D("1.5");
    // The steps run 1.5 to 3.0, then 3.25, then 2.25, each using the result before it.
    d *= Decimal(2);
    d += D("0.25");
    d -= Decimal(1);
    EXPECT_EQ(d.ToString(), "2.25");
}

TEST(Decimal, ComparesNumerically) {
    EXPECT_EQ(D("1.5"), D("1.50"));
    EXPECT_EQ(D("-0"), Decimal(0));
    EXPECT_NE(D("1.5"), D("1.51"));
    EXPECT_LT(D("1.5"), Decimal(2));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_LT(D("-0.1"), Decimal(0));
    // These two hold the same 96-bit digits and differ only in scale, so comparing the digits
    // alone would call them equal.
    EXPECT_GT(Decimal::MaxValue(), D("7922816251426433759354395033.5"));
    EXPECT_LT(Decimal::MinValue(), Decimal::MaxValue());
    EXPECT_LT(D(kTiny), D("0.000000000000000000000000001"));
    EXPECT_EQ(D("3.0"), Decimal(3));
}

TEST(Decimal, ParseKeepsTheWrittenScale) {
    for (const char* text : {"0", "80", "1.5", "-0.25", "3.00", "0.0000000000000000000000000000", kTiny, kMax,
                             "-7922816251426433759354395033.5"}) {
        EXPECT_EQ(D(text).ToString(), text);
    }
    // Leading zeros are dropped while trailing ones count towards the scale; the next check shows
    // that a zero also loses its minus sign.
    EXPECT_EQ(D("007.50").ToString(), "7.50");
    EXPECT_EQ(D("-0.00").ToString(), "0.00");
}

TEST(Decimal, ParseRoundsPastTwentyEightPlaces) {
    EXPECT_EQ(D("0.00000000000000000000000000015").ToString(), "0.0000000000000000000000000002");
    EXPECT_EQ(D("0.00000000000000000000000000025").ToString(), "0.0000000000000000000000000002");
    // Digits far beyond the 28th place still matter: the 1 at the end breaks the tie, so this
    // rounds up where the line above rounds down to even.
    EXPECT_EQ(D("0.0000000000000000000000000002500000001").ToString(), "0.0000000000000000000000000003");
    // The carry runs through all the nines into the integer part, and the 28 places remain as
    // zeros.
    EXPECT_EQ(D("1.99999999999999999999999999999999").ToString(), "2.0000000000000000000000000000");
    // Near the top of the range only one place fits (and .45 at one place is a tie).
    EXPECT_EQ(D("7922816251426433759354395033.45").ToString(), "7922816251426433759354395033.4");
}

// Malformed text and numbers that are too large throw different types. A point needs a digit on
// both sides, and a plus sign, spaces and exponents are refused.
TEST(Decimal, ParseRejectsMalformedText) {
    for (const char* text :
         {"", "-", "abc", "1.", ".5", "1e5", "+1", " 1", "1 ", "1.2.3", "--1", "1,5", "-.5"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(D(text), std::invalid_argument);
    }
    EXPECT_THROW(D("79228162514264337593543950336"), std::overflow_error);
    // The integer part fits, but the half is a tie next to an odd digit and rounds up to 2^96.
    EXPECT_THROW(D("79228162514264337593543950335.5"), std::overflow_error);
    EXPECT_THROW(D("1000000000000000000000000000000000000000"), std::overflow_error);
}

TEST(Decimal, StreamsItsText) {
    std::ostringstream out;
    out << D("-1.50");
    EXPECT_EQ(out.str(), "-1.50");
}

// The game record's defaults and a hit's money text go through these conversions.
TEST(Decimal, GameAmounts) {
    EXPECT_EQ(Decimal(4).ToString(), "4");
    EXPECT_EQ(Decimal(80).ToString(), "80");
    EXPECT_EQ(Decimal::FromFloat(1.5f).ToString(), "1.5");
    // A payment of 2 at an earnings ratio of 1.2 shows 2.4.
    const Decimal scaled = Decimal::FromFloat(2.0f) * Decimal::FromFloat(1.2f);
    // 1.2f really holds about 1.2000000477; FromFloat cuts it to 1.2 before multiplying, so the
    // text has no stray digits.
    EXPECT_EQ(scaled.ToString(), "2.4");
    EXPECT_EQ(scaled.ToFloat(), 2.4f);
    // The ratio after two earnings upgrades is not exactly 1.4 as a float; seven digits bring it back.
    EXPECT_EQ((Decimal::FromFloat(5.0f) * Decimal::FromFloat(1.0f + 0.2f + 0.2f)).ToString(), "7.0");
}

}  // namespace
}  // namespace game
