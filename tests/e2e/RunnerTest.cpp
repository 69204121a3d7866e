// Drives the real ragdoll-arena executable headless, as a bot or a CI job would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Outcome {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out, err;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("RA_BIN_DIR");
        if (bin) exe_ = fs::path(bin) / "ragdoll-arena";
        if (!bin || !fs::exists(exe_))
            GTEST_SKIP() << "ragdoll-arena not found: set RA_BIN_DIR to the folder holding it (CTest does)";
        dir_ = fs::temp_directory_path() / ("ra-e2e-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        data_ = dir_ / "data";
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs the executable with `args`, stdout and stderr captured; gives up (and kills it) after a minute.
    Outcome Run(const std::vector<std::string>& args) {
        const fs::path outFile = dir_ / "stdout.txt", errFile = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all{exe_.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);

        Outcome outcome;
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe_.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << exe_ << ": " << spawned;
            return outcome;
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "ragdoll-arena did not finish within a minute";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
        outcome.out = ReadFile(outFile);
        outcome.err = ReadFile(errFile);
        return outcome;
    }

    std::vector<std::string> Headless(std::vector<std::string> more) {
        std::vector<std::string> args{"--headless", "--data-dir", data_.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // A scene of our own, so these runs do not depend on the game's content.
    fs::path TinyScene() {
        const fs::path file = dir_ / "tiny.json";
        WriteFile(file, R"({"scene": "Tiny", "objects": [
            {"name": "Root", "position": [1, 2, 3], "layer": 6,
             "children": [{"name": "Kid", "active": false, "position": [0, 1, 0]}]}]})");
        return file;
    }

    static const Json* Pref(const Json& dump, const std::string& key) {
        for (const auto& p : dump["prefs"])
            if (p["key"] == key) return &p;
        return nullptr;
    }

    fs::path exe_, dir_, data_;
};

TEST_F(RunnerTest, AHeadlessRunDumpsItsFinalState) {
    const fs::path dump = dir_ / "out.json";
    const Outcome run = Run(Headless({"--frames", "120", "--dump-state", dump.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fs::exists(dump));
    const Json state = Json::parse(ReadFile(dump));
    EXPECT_EQ(state["frame"], 120);
    EXPECT_NEAR(state["time"].get<double>(), 2.0, 1e-4) << "120 frames of 1/60 s";
    EXPECT_TRUE(state["prefs"].is_array());
    ASSERT_TRUE(state["objects"].is_array());
    ASSERT_FALSE(state["objects"].empty()) << "the shipped scene has objects";
    for (const auto& object : state["objects"]) {
        EXPECT_TRUE(object["path"].is_string());
        EXPECT_TRUE(object["active"].is_boolean());
        EXPECT_TRUE(object["layer"].is_number_integer());
        EXPECT_EQ(object["position"].size(), 3u);
        EXPECT_TRUE(object["components"].is_array());
    }
    EXPECT_TRUE(state["log"].is_array());
    EXPECT_TRUE(fs::exists(data_ / "prefs.db"));
}

TEST_F(RunnerTest, TheDumpHoldsTheObjectTree) {
    const fs::path dump = dir_ / "out.json";
    const Outcome run =
        Run(Headless({"--frames", "3", "--scene", TinyScene().string(), "--dump-state", dump.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = Json::parse(ReadFile(dump));
    EXPECT_EQ(state["scene"], "Tiny");
    EXPECT_EQ(state["frame"], 3);
    ASSERT_EQ(state["objects"].size(), 2u);
    EXPECT_EQ(state["objects"][0]["path"], "Root");
    EXPECT_EQ(state["objects"][0]["active"], true);
    EXPECT_EQ(state["objects"][0]["layer"], 6);
    EXPECT_EQ(state["objects"][0]["position"], Json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(state["objects"][1]["path"], "Root/Kid");
    EXPECT_EQ(state["objects"][1]["active"], false);
    EXPECT_EQ(state["objects"][1]["position"], Json::parse("[1.0, 3.0, 3.0]")) << "world position";
}

TEST_F(RunnerTest, SetPrefValuesAreDumpedWithTheirTypesAndKeptForTheNextRun) {
    const fs::path first = dir_ / "first.json", second = dir_ / "second.json";
    const std::string scene = TinyScene().string();
    const Outcome one =
        Run(Headless({"--frames", "2", "--scene", scene, "--dump-state", first.string(), "--set-pref",
                      "E2eLevel=int:-12", "E2eRatio=float:2.5", "E2eName=string:hello world"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(fs::exists(data_ / "prefs.db"));
    const Outcome two = Run(Headless({"--frames", "2", "--scene", scene, "--dump-state", second.string()}));
    ASSERT_EQ(two.status, 0) << two.err;

    for (const fs::path& file : {first, second}) {
        SCOPED_TRACE(file.filename().string());
        const Json state = Json::parse(ReadFile(file));
        const Json* level = Pref(state, "E2eLevel");
        const Json* ratio = Pref(state, "E2eRatio");
        const Json* name = Pref(state, "E2eName");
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

struct BadScene {
    const char* name;
    const char* text;
    const char* where;  // after the file name
};

class BadSceneTest : public RunnerTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWithExit2NamingFileAndPointerAndWritesNoStore) {
    const fs::path scene = dir_ / "broken.json";
    WriteFile(scene, GetParam().text);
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
                 "/objects/0/components/0/type: unknown component type 'NoSuchThing'"}),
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

TEST_P(BadArgumentsTest, AreRefusedWithExit2AndWriteNoStore) {
    const Outcome run = Run(Headless(GetParam().args));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(fs::exists(data_ / "prefs.db"));
}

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
