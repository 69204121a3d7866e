/*
 * Runs FloatToChars and FloatFromChars beside std::to_chars and std::from_chars on the same input
 * and expects the same text, stop position, error and value bits. The reference answers are
 * computed while the test runs, so no expected strings are stored. Each test feeds values or texts
 * to one Differences, which counts mismatches and keeps a few examples, and asserts once at its
 * end through EXPECT_NO_DIFFERENCES. Sweeps that write a value also read the text back with both
 * readers, so they cover both directions.
 */
#include "engine/core/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The portable text must be byte for byte what the standard library writes and reads natively: a save
// made by one build is loaded by the other.
namespace engine::float_chars_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr float kNanF = std::numeric_limits<float>::quiet_NaN();

struct Precise {
    std::chars_format format;
    int precision;
};

// Scientific with 14 is how the money texts round to 15 digits; the others cover the rest of printf's
// forms, a precision beyond the digits a double has, and a negative one (printf's default of 6).
const Precise kPrecise[] = {
    {std::chars_format::scientific, 14}, {std::chars_format::scientific, 0},
    {std::chars_format::scientific, 6},  {std::chars_format::scientific, 30},
    {std::chars_format::fixed, 0},       {std::chars_format::fixed, 3},
    {std::chars_format::fixed, 20},      {std::chars_format::general, 1},
    {std::chars_format::general, 17},    {std::chars_format::general, -1},
};

// Large enough for a fixed DBL_MAX with every precision above.
constexpr std::size_t kRoom = 1024;

// The text ends at the returned ptr, as to_chars writes no terminating NUL. The error is not
// looked at, so kRoom has to hold whatever the callers ask for: on a short buffer ptr would be the
// buffer's end and its contents unspecified.
template <class T>
std::string StdText(T value) {
    char text[kRoom];
    return std::string(text, std::to_chars(text, text + kRoom, value).ptr);
}
template <class T>
std::string OurText(T value) {
    char text[kRoom];
    return std::string(text, FloatToChars(text, text + kRoom, value).ptr);
}
template <class T>
std::string StdText(T value, Precise p) {
    char text[kRoom];
    return std::string(text, std::to_chars(text, text + kRoom, value, p.format, p.precision).ptr);
}
template <class T>
std::string OurText(T value, Precise p) {
    char text[kRoom];
    return std::string(text, FloatToChars(text, text + kRoom, value, p.format, p.precision).ptr);
}

// Values are compared by these bits rather than with ==, which would take 0.0 and -0.0 for equal
// and a NaN for different from itself.
std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}
// Keeps a float's own 32 bits instead of letting it widen to the double overload.
std::uint32_t Bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// Seventeen digits tell any two finite doubles apart, and a float widens to double exactly; the
// bits shown are still those of the original type. The longest result fits the buffer: 24
// characters of number, 7 of label, 16 hex digits and the bracket make 48.
template <class T>
std::string Describe(T value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (bits %llx)", static_cast<double>(value),
                  static_cast<unsigned long long>(Bits(value)));
    return text;
}

// Counts the differences of a sweep and keeps the first few, rather than thousands of failures.
class Differences {
  public:
    void Check(const std::string& what, const std::string& ours, const std::string& theirs) {
        ++compared_;
        if (ours == theirs) return;
        // The count goes up inside the condition, so an eleventh difference still fails the test
        // but adds no text.
        if (++count_ <= 10) examples_ += what + ": ours \"" + ours + "\", std \"" + theirs + "\"\n";
    }

    // Every way of writing the value, and reading each text back.
    template <class T>
    void Write(T value) {
        // The shortest form and the ten entries of kPrecise make eleven texts, and Compare checks
        // each twice, once as written and once as read back, so one call adds 22 to compared_.
        Compare(value, "shortest", OurText(value), StdText(value));
        for (const Precise p : kPrecise)
            Compare(value, "precision " + std::to_string(p.precision), OurText(value, p), StdText(value, p));
    }

    // The shortest and the money text, and one format drawn at random: what a long sweep can afford.
    template <class T>
    void WriteSome(T value, std::mt19937_64& random) {
        Compare(value, "shortest", OurText(value), StdText(value));
        // The money form is taken by position: scientific with 14 must stay the first entry of
        // kPrecise.
        Compare(value, "money", OurText(value, kPrecise[0]), StdText(value, kPrecise[0]));
        constexpr std::chars_format kFormats[] = {std::chars_format::fixed, std::chars_format::scientific,
                                                  std::chars_format::general};
        // Braces evaluate from left to right, so the format is drawn before the precision and a
        // seed gives the same sequence on every compiler. The precision runs from 0 to 24; a fixed
        // -DBL_MAX with 24 takes a sign, 309 digits, a point and 24 more, 335 characters, well
        // within kRoom.
        const Precise drawn{kFormats[random() % 3], static_cast<int>(random() % 25)};
        Compare(value, "drawn", OurText(value, drawn), StdText(value, drawn));
    }

    // Reads with both and compares where each stopped, its error and the value, which starts as 12.5 so
    // that an untouched one shows.
    template <class T>
    void Read(std::string_view text) {
        T ours = T(12.5), theirs = T(12.5);
        // A string_view need not end in a NUL, so last is the only bound the readers have.
        const char* first = text.data();
        const char* last = first + text.size();
        const std::from_chars_result a = FloatFromChars(first, last, ours);
        const std::from_chars_result b = std::from_chars(first, last, theirs);
        // Folds a result into one string so that Check can compare and print it. Reading "1e" as a
        // double, for instance, stops before the exponent that has no digits: "stop 1, error 0,
        // bits 4607182418800017408", the bits of 1.0.
        const auto outcome = [first](const std::from_chars_result& r, T v) {
            return "stop " + std::to_string(r.ptr - first) + ", error " +
                   std::to_string(static_cast<int>(r.ec)) + ", bits " + std::to_string(Bits(v));
        };
        Check("reading \"" + std::string(text) + "\"", outcome(a, ours), outcome(b, theirs));
    }

    int count() const { return count_; }
    int compared() const { return compared_; }
    const std::string& examples() const { return examples_; }

  private:
    // Reads the standard library's text, not ours, so a wrongly written text does not count a
    // second time as a reading difference. The readers only have to agree with each other, not
    // return the value: DBL_MAX with scientific 0 is "2e+308", which is out of range for both. T
    // is named because it cannot be deduced from the text.
    template <class T>
    void Compare(T value, const std::string& way, const std::string& ours, const std::string& theirs) {
        Check(Describe(value) + " " + way, ours, theirs);
        Read<T>(theirs);
    }

    // Never more than compared_, which counts the matches too.
    int count_ = 0;
    int compared_ = 0;
    std::string examples_;
};

// A macro, so that a failure is reported at the line of the test that used it. The argument is
// expanded three times, and the examples are only streamed when the check fails.
#define EXPECT_NO_DIFFERENCES(d) \
    EXPECT_EQ((d).count(), 0) << "of " << (d).compared() << ":\n" << (d).examples()

TEST(FloatChars, WritesAndReadsChosenValuesAsTheStandardLibrary) {
    // Several values sit on boundaries. 9007199254740993.0 is 2^53 + 1, which no double holds, so
    // the literal already becomes 9007199254740992. 2^-1074 is the smallest subnormal, and DBL_MIN
    // less that is the largest one.
    const double doubles[] = {0.0,
                              -0.0,
                              0.1,
                              25,
                              90,
                              290.4,
                              1e15,
                              16777216.5,
                              22222222,
                              1.2345678901234567e21,
                              0.30000000000000004,
                              0.1 + 0.2,
                              1e-4,
                              1e-3,
                              1e5,
                              1e16,
                              1e21,
                              1e22,
                              1e23,
                              123456789012345680000.0,
                              9007199254740993.0,
                              999999999999999.9,
                              0.000123,
                              -290.4,
                              -1e-300,
                              std::pow(2.0, -1074),
                              DBL_MIN,
                              DBL_MIN - std::pow(2.0, -1074),
                              DBL_MAX,
                              -DBL_MAX,
                              DBL_EPSILON,
                              kInf,
                              -kInf,
                              kNan,
                              -kNan};
    // Here 16777216.5f becomes 16777216, as floats from 2^24 on are 2 apart, and 1e-45f becomes
    // the smallest subnormal, 2^-149.
    const float floats[] = {0.0f,          -0.0f,  0.1f,   25.0f,   90.0f,   290.4f,   1e15f, 16777216.5f,
                            22222222.0f,   1e10f,  1e-45f, FLT_MIN, FLT_MAX, -FLT_MAX, 1e-4f, 123456789.0f,
                            3.4028235e38f, 1.5e8f, 0.3f,   -290.4f, kInfF,   -kInfF,   kNanF, -kNanF};
    Differences d;
    for (double v : doubles) d.Write(v);
    for (float v : floats) d.Write(v);
    EXPECT_NO_DIFFERENCES(d);
}

// Around a power of two the spacing of the values halves below it, where the nearest decimal often
// does not read back; the neighbours on either side have symmetric spacing.
TEST(FloatChars, WritesPowersOfTwoAndTheirNeighboursAsTheStandardLibrary) {
    Differences d;
    // From the smallest subnormal to the largest finite power of two. Around 1.0 the next double
    // up is 2^-52 away and the next one down 2^-53.
    for (int k = -1074; k <= 1023; ++k) {
        const double power = std::ldexp(1.0, k);
        // At k = -1074 the lower neighbour is 0.0; at k = 1023 the upper one is still finite.
        for (double v : {power, std::nextafter(power, 0.0), std::nextafter(power, kInf), -power}) d.Write(v);
    }
    for (int k = -149; k <= 127; ++k) {
        const float power = std::ldexp(1.0f, k);
        // The float arguments matter: with a double one, std::nextafter would step by double
        // spacing, and the braced list would mix two types and not compile.
        for (float v : {power, std::nextafter(power, 0.0f), std::nextafter(power, kInfF), -power}) d.Write(v);
    }
    EXPECT_NO_DIFFERENCES(d);
}

TEST(FloatChars, WritesAndReadsRandomBitPatternsAsTheStandardLibrary) {
    // A fixed seed, so a failing value turns up again on the next run.
    std::mt19937_64 random(20270114);
    Differences d;
    for (int i = 0; i < 200000; ++i) {
        // Random bits spread evenly over the exponents, so very large, tiny and non-finite values
        // all occur: one double in 2048 is an infinity or a NaN, about 98 of the 200000.
        d.WriteSome(std::bit_cast<double>(random()), random);
        d.WriteSome(std::bit_cast<float>(static_cast<std::uint32_t>(random())), random);
    }
    EXPECT_NO_DIFFERENCES(d);
}

// Balances are mostly short decimals, far from what random bits give: whole amounts and cents.
TEST(FloatChars, WritesAndReadsMoneyAmountsAsTheStandardLibrary) {
    std::mt19937_64 random(7);
    Differences d;
    for (int i = 0; i < 50000; ++i) {
        // Below 10^13, so the whole number is exact in a double. Dividing by 1 to 10^4 then leaves
        // at most four decimals: 123456 over 10^2 gives 1234.56.
        const auto amount = static_cast<double>(random() % 10000000000000ull);
        const double scale = std::pow(10.0, static_cast<double>(random() % 5));
        d.WriteSome(amount / scale, random);
        d.WriteSome(static_cast<float>(amount / scale), random);
    }
    EXPECT_NO_DIFFERENCES(d);
}

TEST(FloatChars, ReportsShortBuffersAsTheStandardLibrary) {
    Differences d;
    // Calls write twice, with true for our writer and false for the standard one, for every room
    // from too short to ample. "-290.4" has 6 characters, so rooms 0 to 5 must fail and room 6
    // must give "-290.4 then #".
    const auto check = [&](const std::string& what, auto write) {
        for (std::size_t room = 0; room <= 30; ++room) {
            // The extra character lies outside the range handed to the writer: it shows a write
            // past the end, and keeps text[end] valid when the text fills the room exactly.
            std::vector<char> ours(room + 1, '#'), theirs(room + 1, '#');
            const std::to_chars_result a = write(ours.data(), ours.data() + room, true);
            const std::to_chars_result b = write(theirs.data(), theirs.data() + room, false);
            const auto outcome = [](const std::to_chars_result& r, const std::vector<char>& text) {
                const auto end = static_cast<std::size_t>(r.ptr - text.data());
                // After an error the standard leaves the buffer's contents unspecified, so only
                // the error and the end are compared.
                if (r.ec != std::errc{})
                    return "error " + std::to_string(static_cast<int>(r.ec)) + " at " + std::to_string(end);
                // Nothing past the text may be written, not even a terminating NUL.
                return std::string(text.data(), end) + " then " + text[end];
            };
            d.Check(what + " in " + std::to_string(room), outcome(a, ours), outcome(b, theirs));
        }
    };
    for (double v : {0.0, -290.4, 1.2345678901234567e21, 5e-324, -kNan, -kInf}) {
        check(Describe(v), [v](char* first, char* last, bool ours) {
            return ours ? FloatToChars(first, last, v) : std::to_chars(first, last, v);
        });
        check(Describe(v) + " money", [v](char* first, char* last, bool ours) {
            return ours ? FloatToChars(first, last, v, std::chars_format::scientific, 14)
                        : std::to_chars(first, last, v, std::chars_format::scientific, 14);
        });
    }
    // The loop above passes doubles only; this takes the float overload with -FLT_MIN. Its text,
    // "-1.1754944e-38", needs 14 characters.
    check("float", [](char* first, char* last, bool ours) {
        return ours ? FloatToChars(first, last, -1.17549435e-38f)
                    : std::to_chars(first, last, -1.17549435e-38f);
    });
    EXPECT_NO_DIFFERENCES(d);
}

TEST(FloatChars, ReadsMalformedAndExtremeTextAsTheStandardLibrary) {
    // About 1.8e-401, far below the smallest double, with the first nonzero digit only after 400
    // zeros. It is a named string because the table holds views, which must not outlive their
    // text.
    const std::string longDigits = "0." + std::string(400, '0') + "1" + std::string(400, '7');
    // Some pairs straddle a rounding limit. Half the smallest subnormal double is just above
    // 2.4703282292062327e-324, so 2e-324 rounds to zero, while 2.4703282292062328e-324 and 3e-324
    // round up to that subnormal. 1.7976931348623158e308 still rounds to DBL_MAX and the same with
    // a final 9 overflows; 3.4028235e38 and 3.4028236e38 do so for float.
    const std::string_view texts[] = {"",
                                      "-",
                                      "+1",
                                      " 1",
                                      "1 ",
                                      "--1",
                                      ".",
                                      "-.",
                                      ".5",
                                      "5.",
                                      "-.5e1",
                                      "00012.50",
                                      "1.5.3",
                                      "e5",
                                      "-e5",
                                      "1e",
                                      "1e+",
                                      "1e-x",
                                      "1E5",
                                      "1e+05x",
                                      "1e5.5",
                                      "0x1p3",
                                      "0X10",
                                      "inf",
                                      "-INF",
                                      "Infinity",
                                      "infinit",
                                      "infinityx",
                                      "nan",
                                      "-nan",
                                      "NaN(abc_19)",
                                      "nan(",
                                      "nan()",
                                      "nan(a b)",
                                      "nanx",
                                      "1e400",
                                      "-1e400",
                                      "1e-400",
                                      "-1e-400",
                                      "2e-324",
                                      "3e-324",
                                      "2.4703282292062328e-324",
                                      "0e999999",
                                      "0.000e-999999",
                                      "1e99999999999999999999",
                                      "1e-99999999999999999999",
                                      "1.7976931348623158e308",
                                      "1.7976931348623159e308",
                                      "3.4028235e38",
                                      "3.4028236e38",
                                      "1e-45",
                                      "7e-46",
                                      "1.40129846e-45",
                                      "123456789012345678901234567890",
                                      "9007199254740993",
                                      "0.1000000000000000055511151231257827021181583404541015625",
                                      longDigits};
    Differences d;
    for (std::string_view text : texts) {
        d.Read<double>(text);
        d.Read<float>(text);
    }
    EXPECT_NO_DIFFERENCES(d);
}

}  // namespace engine::float_chars_test
