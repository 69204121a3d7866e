// The developer keys through the runner: they act with --dev only.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

// Plays a short script through the runner and reads the results back from the final state dump.
// Runs within one test use the same save folder, so what one run saves is there for the next, and
// the order of the runs matters.
class DevToolsRunnerTest : public RunnerTest {
  protected:
    // Each call overwrites the same script and dump files. The dump is returned as a parsed value,
    // so an earlier result stays good after a later run.
    Json RunScript(const std::string& script, std::vector<std::string> more = {}) {
        const fs::path dump = dir_ / "out.json", file = dir_ / "dev.script";
        WriteFile(file, script);
        std::vector<std::string> args{"--frames",    "30",           "--script",
                                      file.string(), "--dump-state", dump.string()};
        args.insert(args.end(), more.begin(), more.end());
        const Outcome run = Run(Headless(args));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "") << "nothing on stdout unasked";
        return Json::parse(ReadFile(dump));
    }
    // The result points into the given dump and is valid only as long as that dump lives. It is
    // null when no object with that path has a component of that type.
    static const Json* Component(const Json& dump, std::string_view path, std::string_view type) {
        for (const auto& object : dump["objects"])
            if (object["path"] == path)
                for (const auto& component : object["components"])
                    if (component["type"] == type) return &component;
        return nullptr;
    }
    // The toast's text while it can be seen, else "".
    static std::string Toast(const Json& dump) {
        const Json* text = Component(dump, "UI/DevToast", "Text");
        // A missing toast object gives its own text instead of "", so a test expecting "" can't
        // pass merely because the object is gone.
        if (!text) return "(no toast)";
        bool active = false;
        // The active flag belongs to the object and not to the component found above, so the
        // objects are searched again.
        for (const auto& object : dump["objects"])
            if (object["path"] == "UI/DevToast") active = object["active"];
        // The fourth colour item is the alpha. An inactive toast and one faded to 0 both count as
        // not seen.
        return active && (*text)["color"][3].get<double>() > 0 ? (*text)["text"].get<std::string>() : "";
    }
    static std::string Counter(const Json& dump) {
        for (const auto& object : dump["objects"])
            if (object["path"] == "UI/MoneyCounter/MoneyCount")
                for (const auto& component : object["components"])
                    if (component["type"] == "Text") return component["text"];
        return "(no counter)";
    }
    // A save without a stored balance counts as 0.
    static double Money(const Json& dump) {
        const Json* money = Pref(dump, "MainTotalMoney");
        return money ? (*money)["value"].get<double>() : 0;
    }
};

TEST_F(DevToolsRunnerTest, KeyGAddsMoneyAndTheCounterShowsItWithDevOnly) {
    // The same save for both: the plain run first.
    const Json plain = RunScript("5 key g\n");
    EXPECT_LT(Money(plain), 100);
    EXPECT_NE(Counter(plain), "22.22M");

    const Json dev = RunScript("5 key g\n", {"--dev"});
    EXPECT_GE(Money(dev), 22222222.0);
    // The balance left by the plain run carries over into this one, so the margin of 100 has to
    // cover the earnings of both runs.
    EXPECT_LT(Money(dev), 22222222.0 + 100) << "a hit or two at most besides";
    // 22,222,222 is 22.222222 million, shown with two decimals. Up to 100 more doesn't change
    // them.
    EXPECT_EQ(Counter(dev), "22.22M");
}

TEST_F(DevToolsRunnerTest, KeyDThenQuitLeavesAnEmptyStoreAndTheNextStartIsFresh) {
    const std::vector<std::string> saved{"--set-pref", "MainTotalMoney=float:5000",
                                         "--set-pref", "UpperRightPoint=int:2",
                                         "--set-pref", "sound=int:0"};
    // Without --dev the key does nothing.
    std::vector<std::string> plain = saved;
    // The quit comes one frame after the key, so the same script also covers what is saved on the
    // way out.
    const Json kept = RunScript("10 key d\n11 quit\n", plain);
    EXPECT_GE(Money(kept), 5000);
    EXPECT_NE(Pref(kept, "UpperRightPoint"), nullptr);

    std::vector<std::string> dev = saved;
    dev.push_back("--dev");
    const Json wiped = RunScript("10 key d\n11 quit\n", dev);
    // The values were set at the start of this run too. An empty list means the key removed them
    // and nothing was written back during the quit.
    EXPECT_TRUE(wiped["prefs"].empty()) << wiped["prefs"].dump();

    const fs::path before = dir_ / "before.json";
    // This run sets no values of its own, and the dump at frame 0 shows the store before play has
    // added anything to it.
    const Json next = RunScript("0 dump " + before.string() + "\n");
    EXPECT_TRUE(Json::parse(ReadFile(before))["prefs"].empty()) << "nothing was left on disk";
    EXPECT_LT(Money(next), 100) << "a fresh game";
    EXPECT_EQ(Pref(next, "UpperRightPoint"), nullptr);
    EXPECT_EQ(Pref(next, "sound"), nullptr);
}

TEST_F(DevToolsRunnerTest, TheMiddleButtonAsksForAScreenshotInTheResolutionsFolderWithDevOnly) {
    const fs::path folder = data_ / "RagdollArena_Screenshot" / "1080x1920";
    auto shots = [](const Json& dump) {
        int count = 0;
        for (const auto& line : dump["log"]) {
            const std::string text = line["text"];
            // The comparison adds 1 or 0. The text must have both the start and the end, while
            // what stands between them is left open.
            count += text.rfind("***Screenshot1080x1920_", 0) == 0 && text.ends_with(".png***");
        }
        return count;
    };
    const Json plain = RunScript("5 mouse middle\n");
    EXPECT_EQ(shots(plain), 0);
    EXPECT_FALSE(fs::exists(folder));

    const Json dev = RunScript("5 mouse middle\n9 mouse middle\n", {"--dev"});
    EXPECT_EQ(shots(dev), 2);
    EXPECT_TRUE(fs::is_directory(folder)) << "made for the shots; headless has no frame to write into it";
}

// Each developer action says what it did on the screen, for a second or two; without --dev nothing
// shows. Half a second in (frame 5 to the end at frame 30) the toast is still fully up.
TEST_F(DevToolsRunnerTest, EachDeveloperActionShowsWhatItDidInAToastWithDevOnly) {
    const struct {
        const char* line;
        const char* toast;  // the start of the text
    } cases[] = {
        {"key l", "every worker attacks"},
        {"key q", "calm face, weapons swing, a coin drops"},
        {"key h", "happy face"},
        {"key s", "sad face"},
        {"key w", "hands loosened"},
        {"key p", "weapons on sale"},
        {"key c", "a shower of 20 coins (100 money)"},
        {"key g", "added 22,222,222 money"},
        {"key d", "save cleared"},
        {"key space", "game time paused"},
        {"key a", "game time resumed"},
        {"key t", "face blend shapes 0 and 1: "},
        {"key b", "happy blend shape 0 to 100 in 1.5 s"},
        {"mouse middle", "no screenshot: no frame is drawn here"},  // headless; the window names the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The run without --dev comes first and must show nothing for the same input.
        EXPECT_EQ(Toast(RunScript(std::string("5 ") + c.line + "\n")), "");
        const std::string shown = Toast(RunScript(std::string("5 ") + c.line + "\n", {"--dev"}));
        // rfind with position 0 finds a match only at the very start, so text that follows, as
        // after "face blend shapes 0 and 1: ", is not compared.
        EXPECT_EQ(shown.rfind(c.toast, 0), 0u) << shown;
    }
    EXPECT_EQ(Toast(RunScript("", {"--dev"})), "") << "no toast before a key";
}

// The toast fades out in real time, so it also goes while game time is paused.
TEST_F(DevToolsRunnerTest, AToastFadesWithinTwoSecondsEvenWhileGameTimeIsPaused) {
    const fs::path file = dir_ / "fade.script", dump = dir_ / "fade.json";
    WriteFile(file, "5 key space\n");
    // RunScript is fixed at 30 frames, too few for this. From the key at frame 5 to frame 140
    // there are 135 frames, about 2.25 s at 60 frames a second.
    const Outcome run =
        Run(Headless({"--frames", "140", "--script", file.string(), "--dump-state", dump.string(), "--dev"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Toast(Json::parse(ReadFile(dump))), "");
}

}  // namespace
}  // namespace e2e
