// A headless run ends with one line saying what it played and where the save is; --quiet says nothing
// that is not a warning or an error.
#include <cstring>
#include <regex>

#include "e2e/RunnerFixture.h"

namespace e2e {
namespace {

// Runs the executable once per table row and matches the whole of its stderr against that row's
// regular expression. The save folder and scene path exist only once SetUp has run, so the table
// holds placeholders that the test body fills in: plain paths in the arguments, an escaped path in
// the pattern. A separate test covers --quiet given without --headless.
struct SummaryCase {
    const char* name;
    std::vector<std::string> args;  // @data is this test's save folder, @tiny its small scene
    std::string says;               // a regular expression for the whole of stderr
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name rather
// than the struct's bytes.
void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.name;
}

class RunSummaryTest : public RunnerTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(RunSummaryTest, SaysWhatTheRunLeft) {
    const SummaryCase& c = GetParam();
    const fs::path tiny = TinyScene();
    std::vector<std::string> args{"--headless"};
    for (const std::string& a : c.args)
        args.push_back(a == "@data" ? data_.string() : a == "@tiny" ? tiny.string() : a);
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string folder;
    // The folder goes into a regular expression, so its special characters are escaped: /tmp/a.b
    // becomes /tmp/a\.b.
    for (const char ch : data_.string()) {
        if (std::strchr(R"(\^$.|?*+()[]{})", ch)) folder += '\\';
        folder += ch;
    }
    std::string says = c.says;
    // The search resumes after the inserted folder, so a path that itself contains @data is not
    // expanded again without end.
    for (auto at = says.find("@data"); at != std::string::npos; at = says.find("@data", at + folder.size()))
        says.replace(at, 5, folder);
    // regex_match must consume the whole text, so the empty pattern of the quiet cases demands an
    // empty stderr.
    EXPECT_TRUE(std::regex_match(run.err, std::regex(says))) << run.err;
}

// In TheTemporarySave, \1 requires the second line to name the same folder as the first.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunSummaryTest,
    ::testing::Values(
        SummaryCase{"TheGamesScene",
                    {"--data-dir", "@data", "--frames", "120", "--set-pref", "MainTotalMoney=float:500"},
                    R"(ragdoll-arena: ran 120 frames \(2 s of game time\): balance 5\d\d(\.\d\d?)?, )"
                    R"(workers by level 0:1; saved in @data\n)"},
        SummaryCase{
            "TheTemporarySave",
            {"--frames", "6"},
            R"(ragdoll-arena: no --data-dir: playing on a fresh temporary save in (\S+), removed at exit\n)"
            R"(ragdoll-arena: ran 6 frames \(0\.1 s of game time\): balance [\d.]+, workers by level 0:1; )"
            R"(saved in \1 \(temporary, removed at exit\)\n)"},
        SummaryCase{"ASceneWithoutALedgerOrSlots",
                    {"--data-dir", "@data", "--frames", "1", "--scene", "@tiny"},
                    R"(ragdoll-arena: ran 1 frame \(0\.02 s of game time\); saved in @data\n)"},
        SummaryCase{"Quiet", {"--data-dir", "@data", "--frames", "5", "--quiet"}, ""},
        SummaryCase{"QuietOnTheTemporarySave", {"--frames", "5", "--quiet"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls Run directly, because Headless would add the very option whose absence is tested.
TEST_F(RunnerTest, QuietNeedsHeadless) {
    const Outcome run = Run({"--quiet"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "ragdoll-arena: --frames, --seconds, --script, --dump-state and --quiet need --headless\n");
}

}  // namespace
}  // namespace e2e
