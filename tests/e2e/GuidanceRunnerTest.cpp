// The first-run hint across restarts and the Showcase scene, as the runner plays them.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

class GuidanceRunnerTest : public RunnerTest {
  protected:
    // One run on the test's save folder (kept between runs of a test): the final dump, and the
    // dumps the script asked for.
    Json Play(const std::vector<std::string>& more, const std::string& script = "") {
        const fs::path scriptFile = dir_ / "script.txt", dump = dir_ / "out.json";
        std::vector<std::string> args{"--dump-state", dump.string()};
        if (!script.empty()) {
            WriteFile(scriptFile, script);
            args.push_back("--script");
            args.push_back(scriptFile.string());
        }
        args.insert(args.end(), more.begin(), more.end());
        fs::remove(dump);
        const Outcome run = Run(Headless(args));
        EXPECT_EQ(run.status, 0) << run.err;
        if (!fs::exists(dump)) return Json::object();
        return Json::parse(ReadFile(dump));
    }
    static const Json* Object(const Json& dump, const std::string& path) {
        for (const auto& object : dump["objects"])
            if (object["path"] == path) return &object;
        return nullptr;
    }
    static bool Active(const Json& dump, const std::string& path) {
        const Json* object = Object(dump, path);
        return object && (*object)["active"].get<bool>();
    }
    static int IntPref(const Json& dump, const std::string& key) {
        const Json* pref = Pref(dump, key);
        return pref ? (*pref)["value"].get<int>() : -1;
    }
    static void ExpectNoErrors(const Json& dump) {
        for (const auto& line : dump["log"]) EXPECT_NE(line["level"], "error") << line["text"];
    }
};

TEST_F(GuidanceRunnerTest, TheFirstRunHintShowsUntilTheFirstTapEvenAcrossAQuit) {
    // A new player who quits before tapping.
    Json dump = Play({"--frames", "90"});
    EXPECT_TRUE(Active(dump, "UI/TapHint"));
    EXPECT_EQ(IntPref(dump, "MainTapHint"), 1);
    // Back again: still there until the tap, then gone.
    dump = Play({"--frames", "60"}, "20 dump " + (dir_ / "before.json").string() + "\n30 tap 540 1200\n");
    const Json before = Json::parse(ReadFile(dir_ / "before.json"));
    EXPECT_TRUE(Active(before, "UI/TapHint"));
    EXPECT_FALSE(Active(dump, "UI/TapHint"));
    EXPECT_EQ(IntPref(dump, "MainTapHint"), 0);
    // Never again.
    dump = Play({"--frames", "60"}, "2 dump " + (dir_ / "start.json").string() + "\n");
    EXPECT_FALSE(Active(Json::parse(ReadFile(dir_ / "start.json")), "UI/TapHint"));
    EXPECT_FALSE(Active(dump, "UI/TapHint"));
    EXPECT_EQ(IntPref(dump, "MainTapHint"), 0);
    ExpectNoErrors(dump);
}

TEST_F(GuidanceRunnerTest, TheShowcaseRuns600FramesWithEveryBehaviourAndNoHandlerFailure) {
    const std::string mid = (dir_ / "mid.json").string();
    const Json dump = Play({"--scene", "Showcase", "--frames", "600"}, "120 dump " + mid + "\n");
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump["frame"], 600);
    ExpectNoErrors(dump);
    // Two seconds in: the phase showed the marker and its card, the cursor is out, the overlay waits.
    const Json early = Json::parse(ReadFile(mid));
    for (const char* path : {"Marker", "WorldCanvas/MarkerCard", "ScreenUIManager/Cursor", "UI/StartOverlay",
                             "UI/StartOverlay/Wave/Finger", "GuidePointer", "Sign", "Spinner", "Shuriken"})
        EXPECT_TRUE(Active(early, path)) << path;
    EXPECT_EQ(IntPref(early, "ShowcaseMarker"), 1);
    // At the end the player stands at its track's origin and has reached the marker.
    const Json* player = Object(dump, "Track/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR((*player)["position"][0].get<double>(), 0, 1e-3);
    EXPECT_NEAR((*player)["position"][1].get<double>(), 1, 1e-3);
    EXPECT_NEAR((*player)["position"][2].get<double>(), 0, 1e-3);
    EXPECT_FALSE(Active(dump, "Marker"));
    EXPECT_FALSE(Active(dump, "WorldCanvas/MarkerCard"));
    EXPECT_EQ(IntPref(dump, "ShowcaseMarker"), 0);
    // The walls stand, and the list sizer made the grid four cells and three gaps wide.
    for (const char* piece : {"Post0->Post1", "Post1->Post2", "Post2->Post3", "Post3->Post0"}) {
        const Json* wall = Object(dump, std::string("Fence/FenceWall/") + piece);
        ASSERT_NE(wall, nullptr) << piece;
        EXPECT_EQ((*wall)["layer"], 10);
    }
    const Json* grid = Object(dump, "UI/IconRow/Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ((*grid)["components"][0]["sizeDelta"][0], 540.0);
}

}  // namespace
}  // namespace e2e
