/*
 * Checks the developer tools: hot keys, frame-rate text, screenshots and a collision log, all of
 * which depend on developer mode. The key tests load the main scene, optionally with prepared
 * preferences, switch the mode on, and press a key for one frame. They then read money, time
 * scale, stored keys, log lines or the falling coin. The screenshot, frame-rate and collision
 * tests build small scenes of their own, because they need control over the data folder, the text
 * object or the physics bodies.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CoinManager.h"
#include "game/presentation/ContextMemuDemo.h"
#include "game/presentation/FPS.h"
#include "game/presentation/ScreenShot.h"
#include "game/presentation/TestDemo.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

int LinesWith(const std::string& text) {
    int count = 0;
    for (const auto& line : engine::Log::Lines()) count += line.text.find(text) != std::string::npos;
    return count;
}

class DevToolsTest : public MainSceneTest {
  protected:
    // The key is held for exactly one frame, so a tool that reacts to the press acts once. The
    // release is seen by the frame after that, which the caller has to run.
    void Key(const char* key) {
        engine().input().KeyDown(key);
        Frames(1);
        engine().input().KeyUp(key);
    }
    const std::string& Counter() {
        return Object("UI/MoneyCounter/MoneyCount").GetComponent<engine::Text>()->text;
    }
};

TEST_F(DevToolsTest, WithoutDeveloperModeNoToolActs) {
    // The callback fills the preferences before the scene starts, so the money manager already
    // reads 500.
    Start([](engine::Prefs& p) { p.SetFloat("MainTotalMoney", 500); });
    ASSERT_FALSE(engine().developerMode());
    EXPECT_FALSE(Object("UI/FPS").activeSelf()) << "no frame-rate text";
    // Each check guards against one tool: the coins against G, the stored key against D, and the
    // time scale against Space. The log checks after the loop cover the messages of D and T.
    for (const char* key : {"g", "d", "space", "t", "b"}) {
        Key(key);
        EXPECT_EQ(CoinManager::coin, 500) << key;
        EXPECT_TRUE(prefs().HasKey("MainTotalMoney")) << key;
        EXPECT_EQ(engine().time().timeScale, 1.0f) << key;
    }
    EXPECT_EQ(LinesWith("DeleteAll"), 0);
    EXPECT_EQ(LinesWith("Test"), 0);
}

TEST_F(DevToolsTest, KeyGAddsMoneyAndTheCounterShowsIt) {
    Start();
    engine().SetDeveloperMode(true);
    const double before = CoinManager::coin;
    Key("g");
    // Compared as a difference, so the money at the start does not matter. The counter shortens
    // the total: 22222222 / 1000000 = 22.222222, shown as 22.22M.
    EXPECT_EQ(CoinManager::coin - before, 22222222.0);
    EXPECT_EQ(Counter(), "22.22M");
}

TEST_F(DevToolsTest, KeyQDropsACoinFromTheMoneyIconToTheToolsObject) {
    Start([](engine::Prefs& p) { p.SetInt("UpperLeftPoint", -1); });
    engine::Camera& main = *engine::Camera::Main();
    // The drop starts where the icon shows on the screen.
    const auto icon =
        Object("UI/MoneyCounter/MoneyIcon").GetComponent<engine::RectTransform>()->ScreenCenter();
    ASSERT_TRUE(icon);
    // The anchor is a scene object that stands in for the flat icon, and the coin starts from it.
    // It must project to the same pixels, here within 2, or the coin would seem to drop from
    // beside the icon.
    const engine::Vector3 anchor =
        main.WorldToScreenPoint(Object("UI Camera/MoneyIconAnchor").transform().position());
    EXPECT_NEAR(anchor.x, icon->x, 2);
    EXPECT_NEAR(anchor.y, icon->y, 2);

    // Looks through the pool's clones for one that is shown. A hidden clone is one still waiting,
    // so a null result means that no coin is falling.
    auto dropped = [&]() -> engine::GameObject* {
        for (engine::Transform* clone : Object("Services/PoolUIFallMoney").transform().children())
            if (clone->gameObject().activeSelf()) return &clone->gameObject();
        return nullptr;
    };
    Key("q");
    EXPECT_EQ(dropped(), nullptr) << "not without --dev";

    engine().SetDeveloperMode(true);
    Key("q");
    engine::GameObject* coin = dropped();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->layer, 5) << "drawn by the UI camera";
    // One frame of the fall is done already; close to the camera that is a few dozen pixels.
    const engine::Vector3 start = main.WorldToScreenPoint(coin->transform().position());
    EXPECT_NEAR(start.x, icon->x, 40);
    EXPECT_NEAR(start.y, icon->y, 40);

    // 300 frames of 1/60 s are five seconds of the fall.
    Frames(5 * 60);
    const engine::Vector3 target = Object("DevTools").transform().position();
    const float halfway = glm::length(coin->transform().position() - target);
    EXPECT_GT(halfway, 0.5f) << "still falling after five of its ten seconds";
    // Brings the total to 610 frames, plus the one run by the key press, a little past the 600
    // that ten seconds take.
    Frames(5 * 60 + 10);
    EXPECT_FALSE(coin->activeSelf()) << "hidden on arrival";
    // The position can still be read after arrival, because the coin is hidden for reuse and not
    // removed.
    EXPECT_LT(glm::length(coin->transform().position() - target), 1e-3f);
}

TEST_F(DevToolsTest, TheUICameraDrawsOnlyTheInterfaceLayer) {
    Start();
    const auto* camera = Object("UI Camera").GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    // The mask has one bit per layer, so 1 << 5 = 32 selects layer 5 and nothing else. The greater
    // depth then makes this camera draw after the main one.
    EXPECT_EQ(camera->cullingMask, 1 << 5);
    EXPECT_GT(camera->depth, engine::Camera::Main()->depth) << "on top of the arena";
    scene().ForEachObject([](engine::GameObject& object) {
        // The falling coin is the one mesh that belongs on this layer. Any new mesh placed there
        // would need the same exception.
        if (object.GetComponent<engine::MeshRenderer>() && object.name != "UIFallMoney")
            EXPECT_NE(object.layer, 5) << object.Path() << " would be drawn twice";
    });
}

TEST_F(DevToolsTest, KeyDErasesEveryKeyOfTheStore) {
    // Mixes number and text values and several features, so an erase that works through a fixed
    // list of names or one type would leave something behind.
    Start([](engine::Prefs& p) {
        p.SetFloat("MainTotalMoney", 12345);
        p.SetInt("UpperRightPoint", 3);
        p.SetInt("sound", 0);
        p.SetString("Nowbuttton", "Axe");
        p.SetInt("Axe", 3);
    });
    engine().SetDeveloperMode(true);
    ASSERT_FALSE(prefs().Entries().empty());
    Key("d");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(prefs().Entries().empty()) << prefs().Entries().front().key;
    EXPECT_EQ(LinesWith("DeleteAll:------------------------------------"), 1);
}

TEST_F(DevToolsTest, SpacePausesGameTimeUntilA) {
    Start();
    engine().SetDeveloperMode(true);
    // Pressed first on its own, to show that A sets the scale back to 1 and does not toggle the
    // pause.
    Key("a");
    EXPECT_EQ(engine().time().timeScale, 1.0f) << "A alone changes nothing";
    Key("space");
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    const double paused = engine().time().time;
    Frames(10);
    // Exact equality is right here: with a scale of 0 each frame adds nothing to game time. Keys
    // still work, since input does not depend on the scale.
    EXPECT_EQ(engine().time().time, paused);
    Key("a");
    EXPECT_EQ(engine().time().timeScale, 1.0f);
}

TEST_F(DevToolsTest, TheBlendShapeCommandsOfKeysTAndB) {
    Start([](engine::Prefs& p) { p.SetInt("UpperLeftPoint", -1); });  // no worker to sadden the face
    engine().SetDeveloperMode(true);
    auto& face = *Object("Character/Hips/Spine/Chest/Head/Face").GetComponent<engine::SkinnedMeshRenderer>();
    face.SetBlendShapeWeight(0, 37.5f);
    face.SetBlendShapeWeight(1, 0);
    // Clears what the start of the scene logged, so the counts below belong to the key press. T
    // writes one line per weight, here 37.5 and 0.
    engine::Log::ClearLines();
    Key("t");
    EXPECT_EQ(LinesWith("Test37.5"), 1);
    EXPECT_EQ(LinesWith("Test0"), 1);
    Key("b");
    // With the frame inside Key this makes 96 frames, or 1.6 s, by which time the first weight has
    // climbed from 37.5 to its full 100.
    Frames(95);  // a little over 1.5 s
    EXPECT_EQ(face.GetBlendShapeWeight(0), 100.0f);
}

class ScreenShotTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The process number keeps test runs that go on at the same time out of each other's
        // folder. Leftovers are deleted before the test as well as after it, in case an earlier
        // run ended early.
        dir_ = fs::temp_directory_path() / ("ra-shots-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        engine().Get<engine::AppInfo>().SetDataFolder(dir_);
        engine().SetScreen({1080, 1920});
        engine().SetDeveloperMode(true);
    }
    void TearDown() override {
        // The base is torn down before the folder is deleted, so the folder outlives the fixture
        // that was set to use it.
        GameTest::TearDown();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(ScreenShotTest, ShotsLandInTheFolderOfTheirResolutionUnderDifferentNames) {
    ScreenShot& shots = scene().CreateObject("Shots").AddComponent<ScreenShot>();
    // A renderer's read-back, so the files are really written at the end of the frame.
    engine().Get<engine::ScreenCapture>().SetPixelSource([] {
        // Two by two pixels with four bytes each make the 16 bytes of the buffer.
        return std::optional<engine::CapturedImage>(
            engine::CapturedImage{2, 2, std::vector<uint8_t>(16, 255)});
    });
    Frames(1);
    // The path is returned at once, but the file appears at the end of the frame. That is why a
    // frame runs before the files are looked for.
    const fs::path first = shots.Shoot();
    const fs::path second = shots.Shoot();
    Frames(1);

    const fs::path folder = dir_ / "RagdollArena_Screenshot" / "1080x1920";
    // The name is the resolution followed by a random UUID: the 4 marks its version and the [89ab]
    // its variant. Two shots in one frame thus get different names without a counter.
    const std::regex name(
        "1080x1920_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.png");
    for (const fs::path& shot : {first, second}) {
        EXPECT_EQ(shot.parent_path(), folder);
        EXPECT_TRUE(std::regex_match(shot.filename().string(), name)) << shot;
        EXPECT_TRUE(fs::exists(shot)) << shot;
        EXPECT_EQ(LinesWith("***Screenshot" + shot.filename().string() + "***"), 1);
    }
    EXPECT_NE(first, second);
}

TEST_F(ScreenShotTest, WithoutADataFolderNothingIsWritten) {
    engine().Get<engine::AppInfo>().SetDataFolder({});
    ScreenShot& shots = scene().CreateObject("Shots").AddComponent<ScreenShot>();
    Frames(1);
    // An empty path is how the caller learns that no shot was taken. The request is dropped before
    // it reaches the capture queue, so nothing is pending.
    EXPECT_TRUE(shots.Shoot().empty());
    EXPECT_EQ(engine().Get<engine::ScreenCapture>().pendingCount(), 0);
    EXPECT_EQ(LinesWith("no data folder"), 1);
}

class FPSTest : public GameTest {};

TEST_F(FPSTest, ASteadySixtyShowsSixtyRefreshingAtMostTwiceASecond) {
    engine().SetDeveloperMode(true);
    engine::GameObject& object = scene().CreateObject("FPS");
    auto& text = object.AddComponent<engine::Text>();
    auto& fps = object.AddComponent<FPS>();
    fps.fpsText = &text;
    // Game time paused: the counter runs on real time all the same.
    engine().SetTimeScale(0);
    std::vector<int> refreshes;
    for (int frame = 0; frame < 300; ++frame) {
        // Emptied before each frame, so any text found afterwards was written in that frame.
        // Comparing with the old text would miss a refresh that shows the same rate.
        text.text.clear();
        Frames(1);
        if (!text.text.empty()) {
            EXPECT_EQ(text.text, "FPS: 60") << "frame " << frame;
            refreshes.push_back(frame);
        }
    }
    ASSERT_FALSE(refreshes.empty());
    EXPECT_EQ(refreshes.front(), 0) << "the first frame shows its own rate";
    // Compares every second refresh, since single gaps may vary: refreshes at frames 0, 29 and 60
    // pass, because 60 - 0 = 60. Starting at 2 keeps the unsigned i - 2 from wrapping round.
    for (size_t i = 2; i < refreshes.size(); ++i)
        EXPECT_GE(refreshes[i] - refreshes[i - 2], 60) << "three refreshes within a second";
    // Refreshing every 30 frames gives 0, 30 and so on up to 270, ten in all. Nine leaves room for
    // slightly longer gaps.
    EXPECT_GE(refreshes.size(), 9u) << "about every half second over five seconds";
}

class TestDemoCollisionTest : public GameTest {};

TEST_F(TestDemoCollisionTest, ACollisionLogs111InDeveloperModeOnly) {
    for (bool dev : {false, true}) {
        // The log is shared by all engines, so lines from the run before would spoil the count.
        engine::Log::ClearLines();
        engine::Engine run(1, "Main");
        run.SetDeveloperMode(dev);
        engine::GameObject& floor = run.scene().CreateObject("Floor");
        floor.AddComponent<engine::BoxCollider>().size = {10, 1, 10};
        engine::GameObject& box = run.scene().CreateObject("Box");
        box.transform().SetPosition({0, 1.2f, 0});
        box.AddComponent<engine::BoxCollider>();
        // The body lets the box fall onto the floor, which has just a collider and stays in place.
        box.AddComponent<engine::Rigidbody>();
        box.AddComponent<TestDemo>();
        // 60 frames of 0.02 s are 1.2 s, enough to land and lie still. Exactly one line is
        // expected, so the message belongs to the start of the contact and is not repeated while
        // the box rests.
        for (int i = 0; i < 60; ++i) run.Frame(0.02f);
        EXPECT_EQ(LinesWith("111"), dev ? 1 : 0) << (dev ? "--dev" : "no --dev");
    }
}

}  // namespace
}  // namespace game::test
