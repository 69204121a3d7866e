// What the runner refuses, and how: bad command lines and script lines before the run (exit 2,
// nothing written), script lines that cannot be carried out at their frame (exit 1, the run stops
// there). Every message says where: the option, or the script's file and line.
#include <algorithm>

#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

struct Refusal {
    const char* name;
    std::vector<std::string> args;  // "@script" is the script file; --data-dir and --dump-state are
                                    // the test's own unless given
    const char* script;             // written to the script file; nullptr for none
    int status;
    const char* says;          // in stderr; "@script" is the script file's name
    long long stoppedAt = -1;  // for a run that stopped: the frame of the final dump
};

class RefusalTest : public RunnerTest, public ::testing::WithParamInterface<Refusal> {
  protected:
    std::string Expand(std::string text, const fs::path& script) {
        for (auto at = text.find("@script"); at != std::string::npos; at = text.find("@script"))
            text.replace(at, 7, script.string());
        return text;
    }
};

TEST_P(RefusalTest, IsRefusedSayingWhere) {
    const Refusal& c = GetParam();
    const fs::path script = dir_ / "bot.script", dump = dir_ / "end.json";
    if (c.script) WriteFile(script, c.script);
    std::vector<std::string> args{"--headless"};
    for (const auto& a : c.args) args.push_back(Expand(a, script));
    auto given = [&](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    if (!given("--data-dir")) args.insert(args.end(), {"--data-dir", data_.string()});
    if (!given("--dump-state")) args.insert(args.end(), {"--dump-state", dump.string()});
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(Expand(c.says, script)), std::string::npos) << run.err;
    if (c.status == 2) {
        EXPECT_FALSE(fs::exists(data_ / "prefs.db")) << "a refused run writes nothing";
        EXPECT_FALSE(fs::exists(dump));
    }
    if (c.stoppedAt >= 0) {
        ASSERT_TRUE(fs::exists(dump)) << "the final dump is written after a failed line";
        EXPECT_EQ(Json::parse(ReadFile(dump))["frame"], c.stoppedAt) << "the run stops at the failed line";
        EXPECT_TRUE(fs::exists(data_ / "prefs.db")) << "what was played is saved";
    }
}

const std::string kMissingFolder = "/nonexistent-ra-folder/state.json";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        // Numbers that are not finite or do not fit are refused, never rounded or clamped.
        Refusal{"DtNaN", {"--dt", "nan"}, nullptr, 2, "--dt: 'nan' is not a finite number"},
        Refusal{"DtInfinite", {"--dt", "inf"}, nullptr, 2, "--dt: 'inf' is not a finite number"},
        Refusal{"DtBelowAFloat", {"--dt", "1e-300", "--seconds", "1"}, nullptr, 2, "--dt: '1e-300'"},
        Refusal{"DtAboveAFloat", {"--dt", "1e300", "--frames", "1"}, nullptr, 2, "--dt: '1e300'"},
        Refusal{"SecondsNaN", {"--seconds", "nan"}, nullptr, 2, "--seconds: 'nan' is not a finite number"},
        Refusal{"SecondsNegative", {"--seconds", "-1"}, nullptr, 2, "--seconds: '-1' is below 0"},
        Refusal{"SecondsTooMany", {"--seconds", "1e300"}, nullptr, 2, "more frames than a run can count"},
        Refusal{"SecondsOverATinyDt",
                {"--dt", "1e-30", "--seconds", "1e20"},
                nullptr,
                2,
                "more frames than a run can count"},
        Refusal{"FramesBeyond64Bits",
                {"--frames", "18446744073709551617"},
                nullptr,
                2,
                "--frames: '18446744073709551617' is more than 9223372036854775807"},
        Refusal{"FramesNotWhole", {"--frames", "2.5"}, nullptr, 2, "--frames: '2.5' is not a whole number"},
        Refusal{"EmptyDataDir", {"--data-dir", ""}, nullptr, 2, "--data-dir: the folder name is empty"},
        Refusal{"DumpIntoAMissingFolder",
                {"--dump-state", kMissingFolder},
                nullptr,
                2,
                "--dump-state: the folder '/nonexistent-ra-folder' does not exist"},
        // A key the game stores with another type would read as absent.
        Refusal{"BalanceAsInt",
                {"--set-pref", "MainTotalMoney=int:100"},
                nullptr,
                2,
                "'MainTotalMoney' as float, not int"},
        Refusal{"SlotAsFloat",
                {"--set-pref", "UpperLeftPoint=float:1"},
                nullptr,
                2,
                "'UpperLeftPoint' as int, not float"},
        Refusal{"WeaponAsString", {"--set-pref", "Knife=string:3"}, nullptr, 2, "'Knife' as int, not string"},
        Refusal{"ChoiceAsInt",
                {"--set-pref", "E2e=int:1", "Nowbuttton=int:3"},
                nullptr,
                2,
                "'Nowbuttton' as string, not int"},
        Refusal{"ExactBalanceAsFloat",
                {"--set-pref", "MainTotalMoneyExact=float:1"},
                nullptr,
                2,
                "'MainTotalMoneyExact' as string, not float"},
        // Script lines refused when the script is read or once the scene has loaded.
        Refusal{"UnknownKey",
                {"--script", "@script"},
                "1 key l\n3 key F1\n",
                2,
                "@script:2: unknown key 'F1' (keys: a, b, c, d, g, h, l, p, q, s, space, t, w)"},
        Refusal{"ClickOnAText",
                {"--script", "@script"},
                "# the balance is no button\n5 click UI/MoneyCounter\n",
                2,
                "@script:2: 'UI/MoneyCounter' is not a button"},
        // Lines that cannot be carried out at their frame stop the run there.
        Refusal{"TapAtAMissingObject",
                {"--frames", "50", "--script", "@script"},
                "2 key l\n7 tap-at Nobody/Here\n",
                1,
                "@script:2: no object at 'Nobody/Here' at frame 7",
                7},
        Refusal{"ClickOnAMissingObject",
                {"--frames", "50", "--script", "@script"},
                "4 click UI/NoSuchButton\n",
                1,
                "@script:1: no object at 'UI/NoSuchButton' at frame 4",
                4},
        Refusal{"UnwritableDump",
                {"--frames", "50", "--script", "@script"},
                "\n3 dump /nonexistent-ra-folder/mid.json\n9 quit\n",
                1,
                "@script:2: cannot write the state dump '/nonexistent-ra-folder/mid.json'",
                3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, AScriptStartingWithAByteOrderMarkIsRead) {
    const fs::path script = dir_ / "bom.script", dump = dir_ / "end.json";
    WriteFile(script,
              "\xEF\xBB\xBF"
              "5 quit\n");
    const Outcome run =
        Run(Headless({"--frames", "50", "--script", script.string(), "--dump-state", dump.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(ReadFile(dump))["frame"], 5);
}

TEST_F(RunnerTest, AClickOnAButtonIsTakenAndKeysAreCaseBlind) {
    const fs::path script = dir_ / "ok.script";
    WriteFile(script, "1 key L\n2 click UI/UpgradePanel/Add\n3 key SPACE\n");
    const Outcome run = Run(Headless({"--frames", "10", "--script", script.string()}));
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace e2e
