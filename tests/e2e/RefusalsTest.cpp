// What the runner refuses, and how: bad command lines and script lines before the run (exit 2,
// nothing written), script lines that cannot be carried out at their frame (exit 1, the run stops
// there). Every message says where: the option, or the script's file and line.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

struct Refusal {
    const char* name;
    std::vector<std::string> args;  // "@script" is the script file; --data-dir and --dump-state are
                                    // the test's own unless given
    const char* script;             // written to the script file; nullptr for none
    // The exit status also picks the checks: 2 means that no save and no dump may exist
    // afterwards.
    int status;
    const char* says;          // in stderr; "@script" is the script file's name
    // The default of -1 skips the checks on the final dump and the save.
    long long stoppedAt = -1;  // for a run that stopped: the frame of the final dump
};

class RefusalTest : public RunnerTest, public ::testing::WithParamInterface<Refusal> {
  protected:
    // Puts the script's path in place of each "@script". The search starts from the beginning
    // again after every replacement, so it ends only because the path itself, ending in
    // bot.script, doesn't contain "@script".
    std::string Expand(std::string text, const fs::path& script) {
        for (auto at = text.find("@script"); at != std::string::npos; at = text.find("@script"))
            text.replace(at, 7, script.string());
        return text;
    }
};

// Builds the command line from the case, adds the test's own save folder and dump where the case
// names none, then checks the status, the message and what was left on disk.
TEST_P(RefusalTest, IsRefusedSayingWhere) {
    const Refusal& c = GetParam();
    const fs::path script = dir_ / "bot.script", dump = dir_ / "end.json";
    // A case with nullptr gets no script file, while a case with a script must also pass "@script"
    // in its arguments for the runner to read it.
    if (c.script) WriteFile(script, c.script);
    std::vector<std::string> args{"--headless"};
    for (const auto& a : c.args) args.push_back(Expand(a, script));
    // Looks for the option as a whole argument. An option given with an empty value, as in
    // EmptyDataDir, therefore counts as given and isn't replaced by the default.
    auto given = [&](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    // Without this default the check for prefs.db below would look in a folder the run was never
    // told about.
    if (!given("--data-dir")) args.insert(args.end(), {"--data-dir", data_.string()});
    if (!given("--dump-state")) args.insert(args.end(), {"--dump-state", dump.string()});
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // The expected text is expanded in the same way as the arguments, so a message about a script
    // line has to contain the file's full path.
    EXPECT_NE(run.err.find(Expand(c.says, script)), std::string::npos) << run.err;
    if (c.status == 2) {
        EXPECT_FALSE(fs::exists(data_ / "prefs.db")) << "a refused run writes nothing";
        EXPECT_FALSE(fs::exists(dump));
    }
    if (c.stoppedAt >= 0) {
        // ASSERT ends the test here, because the next line reads the file and has nothing to parse
        // when it is missing.
        ASSERT_TRUE(fs::exists(dump)) << "the final dump is written after a failed line";
        // TapAtAMissingObject asks for 50 frames and has its bad line at frame 7, so the dump must
        // say 7 and not 50.
        EXPECT_EQ(Json::parse(ReadFile(dump))["frame"], c.stoppedAt) << "the run stops at the failed line";
        EXPECT_TRUE(fs::exists(data_ / "prefs.db")) << "what was played is saved";
    }
}

// The message must name the parent folder, /nonexistent-ra-folder, and not the dump file inside
// it.
const std::string kMissingFolder = "/nonexistent-ra-folder/state.json";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        // Numbers that are not finite or do not fit are refused, never rounded or clamped.
        Refusal{"DtNaN", {"--dt", "nan"}, nullptr, 2, "--dt: 'nan' is not a finite number"},
        Refusal{"DtInfinite", {"--dt", "inf"}, nullptr, 2, "--dt: 'inf' is not a finite number"},
        Refusal{"DtBelowAFloat", {"--dt", "1e-300", "--seconds", "1"}, nullptr, 2, "--dt: '1e-300'"},
        Refusal{"DtAboveAFloat", {"--dt", "1e300", "--frames", "1"}, nullptr, 2, "--dt: '1e300'"},
        Refusal{"DtAboveASecond",
                {"--dt", "1e9", "--frames", "30"},
                nullptr,
                2,
                "--dt: '1e9' is more than a frame may last (at most 1 second)"},
        Refusal{"SecondsNaN", {"--seconds", "nan"}, nullptr, 2, "--seconds: 'nan' is not a finite number"},
        Refusal{"SecondsNegative", {"--seconds", "-1"}, nullptr, 2, "--seconds: '-1' is below 0"},
        Refusal{"SecondsTooMany", {"--seconds", "1e300"}, nullptr, 2, "more frames than a run can count"},
        Refusal{"SecondsOverATinyDt",
                {"--dt", "1e-30", "--seconds", "1e20"},
                nullptr,
                2,
                "--seconds / --dt: 1e+20 s at 1e-30 s a frame is more frames than a run can count"},
        Refusal{"FramesBeyond64Bits",
                {"--frames", "18446744073709551617"},
                nullptr,
                2,
                "--frames: '18446744073709551617' is more than 9,223,372,036,854,775,807"},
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

// Files the runner refuses before it runs, with one line and exit 2, writing nothing: what is no
// regular file (never opened, so a FIFO cannot block the runner nor /dev/zero fill its memory), a
// file larger than the runner reads, and a scene asking for more than the loader's ceilings.
struct FileRefusal {
    // Ends the test's name and is also what PrintTo writes, so it follows GoogleTest's rules for
    // names.
    const char* name;
    const char* option;  // --scene or --script
    // Makes the file in the test's folder and gives the option's argument.
    std::function<std::string(const fs::path& dir)> make;
    // Compared with the whole of stderr, unlike the text in Refusal, which may be just a part of
    // it. It must contain "@file", since the test replaces it without looking whether it was
    // found.
    std::string says;  // all of stderr after "ragdoll-arena: "; "@file" is the argument
};

// GoogleTest finds this through the parameter's namespace. Without it, the parameter would be
// printed as raw bytes, because the struct has no output operator.
void PrintTo(const FileRefusal& c, std::ostream* os) {
    *os << c.name;
}

class FileRefusalTest : public RunnerTest, public ::testing::WithParamInterface<FileRefusal> {};

// Makes the file, runs the game on it and compares stderr as a whole, so a second line or a
// changed word fails the case.
TEST_P(FileRefusalTest, IsRefusedInOneLineBeforeAnythingRuns) {
    const FileRefusal& c = GetParam();
    // The file is made here and not in the list of cases, because the test's folder exists only
    // once the fixture is set up.
    const std::string file = c.make(dir_);
    const fs::path dump = dir_ / "end.json";
    const Outcome run = Run(Headless({"--frames", "5", c.option, file, "--dump-state", dump.string()}));
    std::string says = "ragdoll-arena: " + c.says + "\n";
    // Replaces the first "@file" only. If there were none, find would give npos and replace would
    // throw std::out_of_range.
    says.replace(says.find("@file"), 5, file);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, says);
    EXPECT_FALSE(fs::exists(data_ / "prefs.db")) << "a refused run writes nothing";
    EXPECT_FALSE(fs::exists(dump));
}

// Nothing opens the writing end, so a runner that opened this pipe for reading in the usual way
// would wait without end instead of refusing it.
std::string Fifo(const fs::path& dir) {
    const fs::path fifo = dir / "pipe";
    // ADD_FAILURE is used because ASSERT and FAIL return without a value and don't compile in a
    // function that returns a string.
    if (::mkfifo(fifo.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make a FIFO: " << std::strerror(errno);
    return fifo.string();
}

// A scene of these root objects, in the test's folder.
std::function<std::string(const fs::path&)> SceneOf(std::string objects) {
    // The text is captured by value, since the function runs long after SceneOf has returned and
    // its argument is gone.
    return [objects](const fs::path& dir) {
        WriteFile(dir / "scene.json", R"({"scene": "Limits", "objects": [)" + objects + "]}");
        return (dir / "scene.json").string();
    };
}

// Joins the copies with commas, as a JSON list needs them: "{}" three times gives "{}, {}, {}".
// Zero times gives an empty text, which leaves a valid empty list between brackets.
std::string Repeated(const std::string& item, int times) {
    std::string list;
    for (int i = 0; i < times; ++i) list += (i ? ", " : "") + item;
    return list;
}

// A pool service whose pools are these, cloning the root object "Thing" (with `children` children).
std::string PoolsOf(const std::string& pools, int children = 0) {
    // The pool service must stay the first root object, because the expected messages place the
    // error at /objects/0/components/0. "Thing" comes second and is found by its name.
    return R"({"name": "Pools", "components": [{"type": "LPoolManager", "pools": [)" + pools +
           R"(]}]}, {"name": "Thing", "children": [)" + Repeated("{}", children) + "]}";
}

// One object with its components at index 0 and up, so a fault in the first one is reported under
// the same path as for the pools.
std::string OneComponent(const std::string& component) {
    return R"({"name": "A", "components": [)" + component + "]}";
}

// The place of the first component of the first object, counted from 0. The cases add the field's
// name to it.
const std::string kAtZero = "@file: /objects/0/components/0";

// Most counts here are chosen to break one limit alone. In ObjectsThePoolsMake, "Thing" with 20
// children is 21 objects, and 600 + 400 clones make 21 * 1000 = 21,000, above 20,000, though
// neither pool is above 1,000 clones. Where the message gives an index, it is that of the first
// item too many, counted from 0: the 65th component is at 64 and the 20,001st object at 20000.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileRefusalTest,
    ::testing::Values(
        FileRefusal{"SceneIsADirectory", "--scene", [](const fs::path& dir) { return dir.string(); },
                    "@file: /: is a directory, not a file"},
        FileRefusal{"SceneIsTheWorkingDirectory", "--scene",
                    [](const fs::path&) { return std::string("./"); },
                    "@file: /: is a directory, not a file"},
        FileRefusal{"SceneIsDevZero", "--scene", [](const fs::path&) { return std::string("/dev/zero"); },
                    "@file: /: is a character device, not a regular file"},
        FileRefusal{"SceneIsAFifo", "--scene", Fifo, "@file: /: is a FIFO, not a regular file"},
        FileRefusal{"SceneIsTooLarge", "--scene",
                    [](const fs::path& dir) {
                        // A scene that is valid JSON in itself, so that its size is the one thing
                        // left to refuse.
                        const std::string scene = R"({"scene": "Big", "objects": []})";
                        // Fills up with spaces, which JSON allows after the value, to 4 * 1024 *
                        // 1024 + 1 = 4,194,305 bytes, one more than is read.
                        WriteFile(dir / "big.json",
                                  scene + std::string(4 * 1024 * 1024 + 1 - scene.size(), ' '));
                        return (dir / "big.json").string();
                    },
                    "@file: /: is 4,194,305 bytes; at most 4,194,304 are read"},
        FileRefusal{"ScriptIsDevZero", "--script", [](const fs::path&) { return std::string("/dev/zero"); },
                    "@file: is a character device, not a regular file"},
        FileRefusal{"ScriptIsAFifo", "--script", Fifo, "@file: is a FIFO, not a regular file"},
        FileRefusal{"ScriptIsTooLarge", "--script",
                    [](const fs::path& dir) {
                        // "3 quit\n" is 7 bytes, and 16,777,216 - 6 newlines follow, so the file
                        // has 16,777,217 bytes, one more than is read. The added lines are blank
                        // and have no fault of their own.
                        WriteFile(dir / "long.script", "3 quit\n" + std::string(16 * 1024 * 1024 - 6, '\n'));
                        return (dir / "long.script").string();
                    },
                    "@file: is 16,777,217 bytes; at most 16,777,216 are read"},
        // Counts a scene sets, each with its ceiling.
        FileRefusal{
            "PoolSize", "--scene", SceneOf(PoolsOf(R"({"template": {"ref": "Thing"}, "size": 100000000})")),
            kAtZero + "/pools/0/size: 100000000 cannot be used: above the ceiling of 1,000 clones in a pool"},
        FileRefusal{"ObjectsThePoolsMake", "--scene",
                    SceneOf(PoolsOf(R"({"template": {"ref": "Thing"}, "size": 600}, )"
                                    R"({"template": {"ref": "Thing"}, "size": 400})",
                                    20)),
                    kAtZero + ": the pools would make 21,000 objects at start (each pool's size times its "
                              "template's objects), above the ceiling of 20,000"},
        FileRefusal{"ListLength", "--scene", SceneOf(PoolsOf(Repeated("{}", 1001))),
                    kAtZero + "/pools: a list of 1,001 items is above the ceiling of 1,000"},
        FileRefusal{
            "MaxParticles", "--scene",
            SceneOf(OneComponent(R"({"type": "ParticleSystem", "maxParticles": 100000000})")),
            kAtZero + "/maxParticles: 100000000 cannot be used: above the ceiling of 10,000 particles"},
        FileRefusal{
            "ParticleBurst", "--scene",
            SceneOf(OneComponent(R"({"type": "ParticleSystem", "burst": 20000})")),
            kAtZero + "/burst: 20000 cannot be used: above the ceiling of 10,000 particles in a burst"},
        FileRefusal{
            "ParticleRate", "--scene",
            SceneOf(OneComponent(R"({"type": "ParticleSystem", "rateOverTime": 100000})")),
            kAtZero + "/rateOverTime: 100000 cannot be used: above the ceiling of 10,000 particles a second"},
        FileRefusal{"TrailTime", "--scene",
                    SceneOf(OneComponent(R"({"type": "TrailRenderer", "time": 3600})")),
                    kAtZero + "/time: 3600 cannot be used: above the ceiling of 60 seconds a point stays"},
        FileRefusal{
            "ComponentsOfAnObject", "--scene",
            SceneOf(OneComponent(Repeated(R"({"type": "BoxCollider"})", 65))),
            "@file: /objects/0/components/64: an object has at most 64 components besides its Transform"},
        FileRefusal{"ObjectsOfAScene", "--scene", SceneOf(Repeated("{}", 20001)),
                    "@file: /objects/20000: the scene would hold more than 20,000 objects (its templates and "
                    "their instances included)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, AScriptStartingWithAByteOrderMarkIsRead) {
    const fs::path script = dir_ / "bom.script", dump = dir_ / "end.json";
    // The mark and the line are two literals because a hex escape takes in all hex digits that
    // follow it: written together, "\xBF5" would be read as one escape.
    WriteFile(script,
              "\xEF\xBB\xBF"
              "5 quit\n");
    const Outcome run =
        Run(Headless({"--frames", "50", "--script", script.string(), "--dump-state", dump.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    // Frame 5 of 50 shows that the first line was carried out, and not just skipped along with the
    // mark.
    EXPECT_EQ(Json::parse(ReadFile(dump))["frame"], 5);
}

// The accepted side of the UnknownKey and ClickOnAText cases: capital letters name the same keys
// as small ones, and a click on a real button passes the check.
TEST_F(RunnerTest, AClickOnAButtonIsTakenAndKeysAreCaseBlind) {
    const fs::path script = dir_ / "ok.script";
    WriteFile(script, "1 key L\n2 click UI/UpgradePanel/Add\n3 key SPACE\n");
    const Outcome run = Run(Headless({"--frames", "10", "--script", script.string()}));
    EXPECT_EQ(run.status, 0) << run.err;
}

// A value from outside is quoted in a message only in part, whatever its length: the first couple of
// hundred bytes and how long it is.
TEST_F(RunnerTest, LongValuesAreQuotedShortInARefusal) {
    // One refusal with an overlong value, given on the command line, in a script or in a scene.
    struct Case {
        const char* name;
        std::vector<std::string> args;  // "@script" and "@scene" are the files below
        std::string script, scene;      // written when not empty
        // Ends just after the first few characters of the quoted value, so it fixes where the
        // quote begins but not where it is cut.
        std::string says;               // in stderr
    };
    const std::string huge(100000, 'x');
    // The values are long but stay within what is read from a file: the script line of 10 MiB is
    // under the 16 MiB for scripts, and the scene of about 100,000 bytes is under its 4 MiB. The
    // refusal is therefore about the value and not about the file's size.
    const Case cases[] = {
        {"a script line",
         {"--script", "@script"},
         "1 tap " + std::string(10 * 1024 * 1024, '7') + "\n",
         "",
         "@script:1: tap takes two numbers: <x> <y> in reference pixels (\"1 tap 777"},
        {"an exact balance",
         {"--set-pref", "MainTotalMoneyExact=string:" + huge},
         "",
         "",
         "--set-pref: 'MainTotalMoneyExact' cannot be 'xxx"},
        {"a value of no type",
         {"--set-pref", "Key=blob:" + huge},
         "",
         "",
         "--set-pref: the value of 'Key' must be int:V, float:V or string:V, got 'blob:xxx"},
        {"a frame's length", {"--dt", std::string(100000, '9')}, "", "", "--dt: '999"},
        {"a scene's component type",
         {"--scene", "@scene"},
         "",
         R"({"scene": "Long", "objects": [{"components": [{"type": ")" + huge + R"("}]}]})",
         "@scene: /objects/0/components/0/type: unknown component type 'xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path script = dir_ / "long.script", scene = dir_ / "long.json";
        // Cases that use no file leave this text empty, and nothing is written for them.
        if (!c.script.empty()) WriteFile(script, c.script);
        if (!c.scene.empty()) WriteFile(scene, c.scene);
        // Replaces at most one of each placeholder in a text, which is enough for the cases above.
        auto expand = [&](std::string text) {
            for (const auto& [name, file] :
                 {std::pair{std::string("@script"), script}, std::pair{std::string("@scene"), scene}})
                if (auto at = text.find(name); at != std::string::npos)
                    text.replace(at, name.size(), file.string());
            return text;
        };
        std::vector<std::string> args{"--frames", "5"};
        for (const auto& a : c.args) args.push_back(expand(a));
        const Outcome run = Run(Headless(args));
        EXPECT_EQ(run.status, 2);
        // Failure output is cut to 500 characters, so a message that did quote the whole value
        // doesn't flood the log.
        EXPECT_NE(run.err.find("ragdoll-arena: " + expand(c.says)), std::string::npos)
            << run.err.substr(0, 500);
        // The message must also say how long the value was, which ends in " bytes)".
        EXPECT_NE(run.err.find(" bytes)"), std::string::npos) << run.err.substr(0, 500);
        // The shortest of these values has 100,000 bytes, so a message under 800 can't hold one
        // whole. The script's or scene's path counts towards the limit too.
        EXPECT_LT(run.err.size(), 200 + 600u) << "the value was quoted whole";
        // A single newline means a single line, so the cut value brings no extra line with it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 500);
    }
}

// Lines for frames the run does not reach are said in one line, however many they are.
TEST_F(RunnerTest, LinesPastTheEndOfTheRunAreCountedInOneLine) {
    const fs::path script = dir_ / "late.script";
    std::string lines = "1 key l\n";
    // All of these lie beyond the 1,000 frames of the run. The message names the first and counts
    // the other 100,000 - 1 = 99,999.
    for (int i = 0; i < 100000; ++i) lines += "5000 key l\n";
    WriteFile(script, lines);
    const Outcome run = Run(Headless({"--frames", "1000", "--script", script.string(), "--quiet"}));
    // Late lines are reported but aren't an error, so the run still ends with status 0.
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 500);
    // The whole of stderr is compared, so with --quiet the message about late lines must still
    // appear, and nothing else beside it.
    EXPECT_EQ(
        run.err,
        "ragdoll-arena: " + script.string() +
            ":2: frame 5,000 is past the end of the run (1,000 frames), and so are 99,999 more lines\n");
}

}  // namespace
}  // namespace e2e
