// The runner's own contract: arguments, scripts, dumps and the store, on the shipped scene and on
// scenes of the test's own.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

// Checks the executable from outside, through its exit status, its output, the JSON it dumps and
// whether prefs.db appears in the save folder. Runs that should succeed are given a dump path, and
// the dump is parsed and compared with the scene, prefs or script that went in. Runs that should
// be refused must exit with 2 and leave no prefs.db. Most tests build their arguments with
// Headless, which points the run at the test's own data_ folder, so two runs within one test share
// a store while separate tests do not.
TEST_F(RunnerTest, AHeadlessRunDumpsItsFinalState) {
    const fs::path dump = dir_ / "out.json";
    const Outcome run = Run(Headless({"--frames", "120", "--dump-state", dump.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    // ReadFile gives an empty string for a missing file and Json::parse throws on that, so the
    // test stops here with a clearer failure.
    ASSERT_TRUE(fs::exists(dump));
    const Json state = Json::parse(ReadFile(dump));
    EXPECT_EQ(state["frame"], 120);
    EXPECT_NEAR(state["time"].get<double>(), 2.0, 1e-4) << "120 frames of 1/60 s";
    EXPECT_TRUE(state["prefs"].is_array());
    ASSERT_TRUE(state["objects"].is_array());
    // With an empty array the loop below would check nothing and still pass.
    ASSERT_FALSE(state["objects"].empty()) << "the shipped scene has objects";
    for (const auto& object : state["objects"]) {
        EXPECT_TRUE(object["path"].is_string());
        EXPECT_TRUE(object["active"].is_boolean());
        EXPECT_TRUE(object["layer"].is_number_integer());
        EXPECT_EQ(object["position"].size(), 3u);
        EXPECT_TRUE(object["components"].is_array());
    }
    EXPECT_TRUE(state["log"].is_array());
    // No pref was set here and the store still exists, which gives meaning to its absence in the
    // refusal tests.
    EXPECT_TRUE(fs::exists(data_ / "prefs.db"));
}

// Uses the two-object scene from TinyScene, so exact counts, order and values can be expected.
TEST_F(RunnerTest, TheDumpHoldsTheObjectTree) {
    const fs::path dump = dir_ / "out.json";
    const Outcome run =
        Run(Headless({"--frames", "3", "--scene", TinyScene().string(), "--dump-state", dump.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = Json::parse(ReadFile(dump));
    EXPECT_EQ(state["scene"], "Tiny");
    EXPECT_EQ(state["frame"], 3);
    // The inactive Kid counts too, and the parent comes before its child.
    ASSERT_EQ(state["objects"].size(), 2u);
    EXPECT_EQ(state["objects"][0]["path"], "Root");
    EXPECT_EQ(state["objects"][0]["active"], true);
    EXPECT_EQ(state["objects"][0]["layer"], 6);
    EXPECT_EQ(state["objects"][0]["position"], Json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(state["objects"][1]["path"], "Root/Kid");
    EXPECT_EQ(state["objects"][1]["active"], false);
    // Kid's own position [0, 1, 0] is added to Root's [1, 2, 3], giving [1, 3, 3].
    EXPECT_EQ(state["objects"][1]["position"], Json::parse("[1.0, 3.0, 3.0]")) << "world position";
}

TEST_F(RunnerTest, SetPrefValuesAreDumpedWithTheirTypesAndKeptForTheNextRun) {
    const fs::path first = dir_ / "first.json", second = dir_ / "second.json";
    const std::string scene = TinyScene().string();
    // A single --set-pref takes all three key=type:value pairs that follow it. The last holds a
    // space and still arrives whole, since the arguments go straight to the process without a
    // shell.
    const Outcome one =
        Run(Headless({"--frames", "2", "--scene", scene, "--dump-state", first.string(), "--set-pref",
                      "E2eLevel=int:-12", "E2eRatio=float:2.5", "E2eName=string:hello world"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(fs::exists(data_ / "prefs.db"));
    // Has no --set-pref, so the values in the second dump can come only from the store the first
    // run left in data_.
    const Outcome two = Run(Headless({"--frames", "2", "--scene", scene, "--dump-state", second.string()}));
    ASSERT_EQ(two.status, 0) << two.err;

    // Both dumps must pass the same checks: the first shows the values were parsed with their
    // types, the second that the types survived being saved and loaded.
    for (const fs::path& file : {first, second}) {
        SCOPED_TRACE(file.filename().string());
        const Json state = Json::parse(ReadFile(file));
        const Json* level = Pref(state, "E2eLevel");
        const Json* ratio = Pref(state, "E2eRatio");
        const Json* name = Pref(state, "E2eName");
        // Pref returns null for a missing key, so these stop the test before the pointers are
        // dereferenced. The pointers lead into state, which must outlive them.
        ASSERT_NE(level, nullptr);
        ASSERT_NE(ratio, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ((*level)["type"], "int");
        EXPECT_EQ((*level)["value"], -12);
        EXPECT_EQ((*ratio)["type"], "float");
        EXPECT_DOUBLE_EQ((*ratio)["value"].get<double>(), 2.5);
        EXPECT_EQ((*name)["type"], "string");
        EXPECT_EQ((*name)["value"], "hello world");
    }
}

// The frame limit of 100 is far beyond the quit at frame 5, so a final dump showing frame 5 proves
// the script ended the run.
TEST_F(RunnerTest, ScriptQuitsAndDumpsAtItsFrames) {
    const fs::path mid = dir_ / "mid.json", end = dir_ / "end.json", script = dir_ / "bot.script";
    WriteFile(script, "# dump, then stop early\n2 dump " + mid.string() + "\n5 quit\n");
    const Outcome run = Run(Headless({"--frames", "100", "--scene", TinyScene().string(), "--script",
                                      script.string(), "--dump-state", end.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(ReadFile(mid))["frame"], 2)
        << "said for frame 2: before frame 2 runs, two frames done";
    EXPECT_EQ(Json::parse(ReadFile(end))["frame"], 5);
}

// The text is written to the scene file as it stands. The expected message is searched for right
// after the file's path and a colon, and starts with a JSON pointer to the offending value, or /
// for a syntax error.
struct BadScene {
    const char* name;
    const char* text;
    const char* where;  // after the file name
};

class BadSceneTest : public RunnerTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWithExit2NamingFileAndPointerAndWritesNoStore) {
    const fs::path scene = dir_ / "broken.json";
    WriteFile(scene, GetParam().text);
    // The --set-pref gives the run something to save, so a missing prefs.db shows that the scene
    // was refused before the store was written.
    const Outcome run =
        Run(Headless({"--frames", "10", "--scene", scene.string(), "--set-pref", "Touched=int:1"}));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(scene.string() + ": " + GetParam().where), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(data_ / "prefs.db")) << "a refused scene writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSceneTest,
    ::testing::Values(
        BadScene{"SyntaxError", "{\"scene\": \"Main\",\n \"objects\": [}\n", "/: syntax error at line 2"},
        BadScene{"UnknownComponentType",
                 R"({"scene": "Main", "objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
                 "/objects/0/components/0/type: unknown component type 'NoSuchThing'"},
        // The rules saved prices and ratios follow hold for the scene's values too.
        BadScene{"ANegativePriceFactor",
                 R"({"scene": "Main", "objects": [{"name": "Shop", "components": [
                     {"type": "UpgradePanel", "AddPeopleNowMoney": 25, "Earningratio": -2}]}]})",
                 "/objects/0/components/0/Earningratio: -2 cannot be used: a price factor must be above 0"},
        BadScene{"APriceTooLargeForAFloat",
                 R"({"scene": "Main", "objects": [{"name": "Shop", "components": [
                     {"type": "UpgradePanel", "MergePeopleNowMoney": 1e300}]}]})",
                 "/objects/0/components/0/MergePeopleNowMoney: 1e+300 cannot be used: not a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, ABadScriptLineIsRefusedBeforeTheRunWithItsLineNumber) {
    const fs::path script = dir_ / "bot.script";
    WriteFile(script, "# header\n3 key a\n5 tap 1\n");
    const Outcome run = Run(Headless({"--frames", "10", "--script", script.string()}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(script.string() + ":3: "), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(data_ / "prefs.db"));
}

struct BadArguments {
    const char* name;
    std::vector<std::string> args;
};

class BadArgumentsTest : public RunnerTest, public ::testing::WithParamInterface<BadArguments> {};

// Headless supplies --headless and a save folder, so a refusal cannot be put down to their
// absence. The wording of the message is left open; it only has to exist.
TEST_P(BadArgumentsTest, AreRefusedWithExit2AndWriteNoStore) {
    const Outcome run = Run(Headless(GetParam().args));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(fs::exists(data_ / "prefs.db"));
}

// Where a row adds --frames 2, that part is valid by itself, so the refusal must come from the
// other option or, for FramesAndSeconds, from giving both.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadArgumentsTest,
    ::testing::Values(BadArguments{"UnknownOption", {"--bogus"}},
                      BadArguments{"NegativeFrames", {"--frames", "-1"}},
                      BadArguments{"FramesAndSeconds", {"--frames", "2", "--seconds", "1"}},
                      BadArguments{"ZeroDt", {"--frames", "2", "--dt", "0"}},
                      BadArguments{"BadPref", {"--frames", "2", "--set-pref", "Money=int:lots"}},
                      BadArguments{"MissingScript", {"--frames", "2", "--script", "/nonexistent/bot.script"}},
                      BadArguments{"MissingScene", {"--frames", "2", "--scene", "/nonexistent/scene.json"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both texts are expected on stdout, not stderr, and neither option needs --headless.
TEST_F(RunnerTest, HelpAndVersionExitZero) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("--headless"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--dump-state"), std::string::npos);
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_NE(version.out.find("ragdoll-arena"), std::string::npos) << version.out;
}

}  // namespace
}  // namespace e2e
