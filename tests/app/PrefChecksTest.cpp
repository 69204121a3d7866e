/*
 * Runs a table of preference assignments, written as key=type:value, through the parser and then
 * the refusal check for "Main". Each row carries the exact message expected, or null when the
 * value must pass. One parameterised test serves both kinds of row and branches on that null.
 */
#include "app/PrefChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

struct PrefCase {
    const char* text;
    const char* refusal;  // nullptr: accepted
};

// GoogleTest finds this through argument-dependent lookup and names a case by its text instead of
// dumping the struct's bytes.
void PrintTo(const PrefCase& c, std::ostream* os) {
    *os << c.text;
}

class PrefValueChecks : public ::testing::TestWithParam<PrefCase> {};

TEST_P(PrefValueChecks, RefuseWhatTheGameWouldNotReadBack) {
    const PrefCase& c = GetParam();
    // The case comes second, so a check that stopped at the first assignment would miss it.
    // Parsing stays outside the try: a text the parser throws on fails the test instead of passing
    // as a refusal.
    const std::vector<PrefAssignment> prefs{ParsePrefAssignment("Other=int:1"), ParsePrefAssignment(c.text)};
    if (!c.refusal) {
        EXPECT_NO_THROW(RefuseUnusablePrefValues(prefs, "Main"));
        return;
    }
    try {
        RefuseUnusablePrefValues(prefs, "Main");
        ADD_FAILURE() << "accepted";
    } catch (const PrefRefused& e) {
        // The std::string makes this compare characters; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(std::string(e.what()), c.refusal);
    }
}

// Rows sit on both sides of the limits: a balance may be 0 but a price or ratio may not, and a
// ratio of 1e9 passes while 3e38 is refused. 16777217 is a whole number that a 32-bit float cannot
// hold, so it is given as a string.
INSTANTIATE_TEST_SUITE_P(
    Values, PrefValueChecks,
    ::testing::Values(
        PrefCase{"MainTotalMoney=float:-1e30",
                 "'MainTotalMoney' cannot be -1e+30: a balance cannot be negative"},
        PrefCase{"MainTotalMoney=float:0", nullptr}, PrefCase{"MainTotalMoney=float:3.5e9", nullptr},
        PrefCase{"MainTotalMoneyExact=string:nan",
                 "'MainTotalMoneyExact' cannot be 'nan': not a finite balance of 0 or more"},
        PrefCase{"MainTotalMoneyExact=string:-3",
                 "'MainTotalMoneyExact' cannot be '-3': not a finite balance of 0 or more"},
        PrefCase{"MainTotalMoneyExact=string:12x",
                 "'MainTotalMoneyExact' cannot be '12x': not a finite balance of 0 or more"},
        PrefCase{"MainTotalMoneyExact=string:16777217", nullptr},
        PrefCase{"MoneyRatio=float:0", "'MoneyRatio' cannot be 0: an earnings ratio must be above 0"},
        PrefCase{"MoneyRatio=float:-5", "'MoneyRatio' cannot be -5: an earnings ratio must be above 0"},
        PrefCase{"MoneyRatio=float:3e38",
                 "'MoneyRatio' cannot be 3e+38: an earnings ratio must be at most 1,000,000,000"},
        PrefCase{"MoneyRatio=float:1e9", nullptr}, PrefCase{"MoneyRatio=float:0.001", nullptr},
        PrefCase{"AddPeopleNowMoney=float:0", "'AddPeopleNowMoney' cannot be 0: a price must be above 0"},
        PrefCase{"MergePeopleNowMoney=float:-90",
                 "'MergePeopleNowMoney' cannot be -90: a price must be above 0"},
        PrefCase{"EarningNowMoney=float:40", nullptr},
        // Keys without a rule, and another scene's balance, are not this run's business.
        PrefCase{"SomethingElse=float:-5", nullptr}, PrefCase{"TinyTotalMoney=float:-5", nullptr},
        PrefCase{"MainTotalMoneyExactly=string:nan", nullptr}));

}  // namespace
}  // namespace app
