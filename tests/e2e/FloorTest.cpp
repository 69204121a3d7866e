// The arena floor holds the character up once its hands are loosened, and changes nothing else.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

// Each test plays the same arguments twice, on the shipped scene and on a copy without the floor's
// collider, and compares the final dumps.
class FloorTest : public RunnerTest {
  protected:
    // The shipped scene without the floor's collider, as it was before the floor was solid.
    fs::path SceneWithoutFloor() {
        // Reads the scene from the source tree, but the edited copy goes into the test's own
        // folder, so the shipped file stays as it is.
        Json scene = Json::parse(ReadFile(fs::path(RA_SOURCE_DIR) / "assets/scenes/Main.json"));
        bool removed = false;
        for (auto& object : scene["objects"]) {
            if (object.value("name", "") != "Arena") continue;
            auto& children = object["children"];
            for (auto child = children.begin(); child != children.end(); ++child)
                if (child->value("name", "") == "FloorCollider") {
                    // Erasing invalidates the loop's iterators, so the loop has to end right after
                    // it.
                    children.erase(child);
                    removed = true;
                    break;
                }
        }
        // Without this check a renamed collider would leave the floor in both scenes, and the
        // equal balances would then prove nothing.
        EXPECT_TRUE(removed) << "the scene has no Arena/FloorCollider";
        const fs::path file = dir_ / "NoFloor.json";
        WriteFile(file, scene.dump());
        return file;
    }

    // Height is the second coordinate of the position. The explicit failure matters because the 0
    // returned for a missing object would pass as lying on the floor, between -0.02 and 0.6.
    static double HeightOf(const Json& state, const std::string& path) {
        for (const auto& object : state["objects"])
            if (object["path"] == path) return object["position"][1].get<double>();
        ADD_FAILURE() << "no object " << path;
        return 0;
    }

    // Clears the save folder first, so both runs start from a new store. The name keeps their
    // dumps apart.
    Json Play(const std::vector<std::string>& args, const std::string& name) {
        const fs::path dump = dir_ / (name + ".json");
        fs::remove_all(data_);
        const Outcome run = Run(Headless([&] {
            auto all = args;
            all.insert(all.end(), {"--dump-state", dump.string()});
            return all;
        }()));
        EXPECT_EQ(run.status, 0) << run.err;
        return fs::exists(dump) ? Json::parse(ReadFile(dump)) : Json::object();
    }
};

TEST_F(FloorTest, ALoosenedCharacterLandsOnTheFloorInsteadOfFallingForGood) {
    const fs::path script = dir_ / "loosen.script";
    // The key works only with --dev, which is why the arguments below include it. Eight seconds
    // leave time for the fall.
    WriteFile(script, "30 key w\n");
    const std::vector<std::string> args{"--dev", "--seconds", "8", "--script", script.string()};
    const Json withFloor = Play(args, "floor");
    auto noFloorArgs = args;
    noFloorArgs.insert(noFloorArgs.end(), {"--scene", SceneWithoutFloor().string()});
    const Json withoutFloor = Play(noFloorArgs, "nofloor");

    // The floor's top is at -0.02; the hips lie on it, a little above.
    EXPECT_GT(HeightOf(withFloor, "Character/Hips"), -0.02);
    EXPECT_LT(HeightOf(withFloor, "Character/Hips"), 0.6);
    EXPECT_LT(HeightOf(withoutFloor, "Character/Hips"), -5.0) << "without the collider it falls through";
}

TEST_F(FloorTest, AFullArenaEarnsTheSameWithAndWithoutTheFloor) {
    // The hanging character never reaches the floor, so every hit, and so the balance, is the same.
#if defined(__SANITIZE_ADDRESS__)
    const std::string seconds = "60";  // the sanitizers make the whole ten minutes too slow
#else
    const std::string seconds = "600";
#endif
    // --set-pref stands last because it takes a list: the ten levels appended below become its
    // values.
    std::vector<std::string> args{"--seconds", seconds, "--seed", "3", "--set-pref"};
    const char* levels[] = {"UpperLeftPoint=int:0",       "UpperRightPoint=int:1",
                            "DownLeftPoint=int:0",        "DownRightPoint=int:1",
                            "RemoteUpperLeftPoint=int:2", "RemoteUpperRightPoint=int:3",
                            "RemoteLeftMidPoint=int:4",   "RemoteRightMidPoint=int:5",
                            "RemoteDownLeftPoint=int:6",  "RemoteDownRightPoint=int:2"};
    args.insert(args.end(), std::begin(levels), std::end(levels));
    const Json withFloor = Play(args, "floor");
    auto noFloorArgs = args;
    // The scene option goes in front, so the list after --set-pref stays unbroken. Seed and levels
    // are the same as in the first run, leaving the collider as the only difference.
    noFloorArgs.insert(noFloorArgs.begin(), {"--scene", SceneWithoutFloor().string()});
    const Json withoutFloor = Play(noFloorArgs, "nofloor");

    // The exact balance is stored as a string, so the comparison below has no rounding or
    // tolerance: a single differing hit would show.
    const Json* a = Pref(withFloor, "MainTotalMoneyExact");
    const Json* b = Pref(withoutFloor, "MainTotalMoneyExact");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ((*a)["value"], (*b)["value"]);
    // Two runs that earned nothing would also be equal, so the balance must show real income.
    EXPECT_GT(std::stod((*a)["value"].get<std::string>()), 1000.0) << "the workers did earn";
}

}  // namespace
}  // namespace e2e
