// Refusals a user can hit say what is wrong in the user's words: none names a type of the code or of
// its parser, and the numbers in one read one way.
#include <array>

#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

struct Wording {
    const char* name;
    std::vector<std::string> args;  // "@dir" is the test's folder
    const char* says;
};

// What only the code knows: namespaces, the parser's value types and its conversion wording, and
// the fixed six decimals of a printed double.
constexpr std::array kInternal{"std::", "engine::",          "game::",    "app::",   "CLI::",   "nlohmann",
                               "TEXT",  "Could not convert", "exception", ".000000", "0.016667"};

class RefusalWordingTest : public RunnerTest, public ::testing::WithParamInterface<Wording> {};

TEST_P(RefusalWordingTest, SaysWhatIsWrongInTheUsersWords) {
    const Wording& c = GetParam();
    std::vector<std::string> args;
    for (std::string a : c.args) {
        if (const auto at = a.find("@dir"); at != std::string::npos) a.replace(at, 4, dir_.string());
        args.push_back(a);
    }
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    for (const char* word : kInternal)
        EXPECT_EQ(run.err.find(word), std::string::npos) << word << ": " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalWordingTest,
    ::testing::Values(
        Wording{"SeedNegative",
                {"--headless", "--seed", "-1"},
                "--seed: '-1' is not a whole number from 0 to 4,294,967,295"},
        Wording{"SeedNotANumber", {"--headless", "--seed", "abc"}, "--seed: 'abc' is not a whole number"},
        Wording{"ValueMissing", {"--headless", "--dt"}, "--dt: a value must follow it"},
        Wording{"FramesTooMany",
                {"--headless", "--frames", "18446744073709551617"},
                "is more than 9,223,372,036,854,775,807"},
        Wording{"TinyDtLongRun",
                {"--headless", "--dt", "1e-30", "--seconds", "1e20"},
                "1e+20 s at 1e-30 s a frame"},
        Wording{"SimulateMinutesTooFew",
                {"simulate", "--minutes", "0.01", "--out", "@dir/report"},
                "--minutes: '0.01' is not a number of minutes from 1/60 (a second) to 1,440 (a day)"},
        Wording{"SimulateTapsOutOfRange",
                {"simulate", "--taps-per-second", "50", "--out", "@dir/report"},
                "--taps-per-second: '50' is not a number from 0.1 to 30"},
        Wording{"SimulateRunsZero",
                {"simulate", "--runs", "0", "--out", "@dir/report"},
                "--runs: '0' is not a whole number from 1 to 1,000"},
        Wording{"SimulateSeedWraps",
                {"simulate", "--seed", "4294967295", "--runs", "2", "--out", "@dir/report"},
                "--seed 4,294,967,295 with --runs 2: the last run's seed would be above 4,294,967,295"},
        Wording{"TuneTrialsZero",
                {"simulate", "tune", "--trials", "0", "--out", "@dir/tune"},
                "--trials: '0' is not a whole number from 1 to 100,000"},
        Wording{"BadSceneType", {"--headless", "--scene", "@dir/none.json"}, "none.json: /: cannot be read"}),
    [](const ::testing::TestParamInfo<Wording>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
