#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/ProcessManager.h"

namespace game::test {
namespace {

using engine::Vector3;

// The real Showcase scene on an in-memory store.
class ShowcaseSceneTest : public ::testing::Test {
  protected:
    void TearDown() override { engine_.reset(); }
    void Start(const std::function<void(engine::Prefs&)>& seed = nullptr) {
        engine::Log::ClearLines();
        engine_ = std::make_unique<engine::Engine>(7, "Showcase");
        const std::string assets = std::string(RA_SOURCE_DIR) + "/assets";
        engine::LoadScene(engine_->scene(), assets + "/scenes/Showcase.json", assets + "/templates");
        if (seed) seed(engine_->prefs());
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_->Frame(1.0f / 60.0f);
    }
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* object = engine_->scene().Find(path);
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }
    engine::Engine& engine() { return *engine_; }
    static void ExpectNoErrors() {
        for (const auto& line : engine::Log::Lines())
            EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
    }

  private:
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ShowcaseSceneTest, TheFirstVisitShowsTheMarkerUntilThePlayerGlidesIntoIt) {
    Start();
    // The phase entered at start showed the marker once: its flag is 1 and it stands with its card.
    ASSERT_TRUE(ProcessManager::instance);
    ASSERT_TRUE(ProcessManager::instance->currentProcess);
    EXPECT_EQ(ProcessManager::instance->currentProcess->gameObject().name, "Phase");
    EXPECT_EQ(engine().prefs().GetInt("ShowcaseMarker", -1), 1);
    engine::GameObject& marker = Object("Marker");
    engine::GameObject& card = Object("WorldCanvas/MarkerCard");
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_TRUE(card.activeSelf());
    // The cursor put itself away at creation and the start brought it back.
    EXPECT_TRUE(Object("ScreenUIManager/Cursor").activeSelf());

    // Far off at first, the card is tiny and the ground pointer at full size; both react as the player comes.
    const float firstCard = card.transform().localScale().x;
    Frames(200);
    EXPECT_GT(card.transform().localScale().x, firstCard + 0.01f);
    EXPECT_LT(Object("GuidePointer").transform().localScale().x, 0.2f);
    EXPECT_TRUE(marker.activeSelf());

    Frames(399);  // 600 frames in all
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_FALSE(card.activeSelf());
    EXPECT_EQ(engine().prefs().GetInt("ShowcaseMarker", -1), 0);
    const Vector3 player = Object("Track/Player").transform().position();
    EXPECT_LT(glm::length(player - Vector3(0, 1, 0)), 1e-3f);
    // The pointer sits one unit from the player towards the marker, on the ground.
    const Vector3 pointer = Object("GuidePointer").transform().position();
    EXPECT_NEAR(glm::length(Vector3(pointer.x, 0, pointer.z) - Vector3(player.x, 0, player.z)), 1, 1e-3f);
    ExpectNoErrors();
}

TEST_F(ShowcaseSceneTest, AMarkerOnceReachedStaysHiddenOnTheNextVisit) {
    Start([](engine::Prefs& prefs) { prefs.SetInt("ShowcaseMarker", 0); });
    EXPECT_FALSE(Object("Marker").activeSelf());
    EXPECT_FALSE(Object("WorldCanvas/MarkerCard").activeSelf());
    Frames(30);
    EXPECT_FALSE(Object("Marker").activeSelf());
    EXPECT_EQ(engine().prefs().GetInt("ShowcaseMarker", -1), 0);
    ExpectNoErrors();
}

TEST_F(ShowcaseSceneTest, TheDressingIsAtWork) {
    Start();
    // Four walls along the four posts, on the Wall layer.
    engine::Transform& walls = Object("Fence/FenceWall").transform();
    ASSERT_EQ(walls.childCount(), 4);
    for (engine::Transform* piece : walls.children()) EXPECT_EQ(piece->gameObject().layer, 10);
    // Four icons of 120 and three gaps of 20.
    EXPECT_FLOAT_EQ(Object("UI/IconRow/Grid").GetComponent<engine::RectTransform>()->rect().width(), 540);
    // The spinner turns 90 degrees a second about its up axis.
    const Vector3 before = Object("Spinner").transform().forward();
    Frames(60);
    const Vector3 after = Object("Spinner").transform().forward();
    EXPECT_NEAR(glm::dot(before, after), 0, 0.03f);
    ExpectNoErrors();
}

TEST_F(ShowcaseSceneTest, TheSignCardFitsOnTheScreen) {
    // The game's screen is always 9:16 (the window letterboxes to it), so the reference size stands
    // for every window.
    Start();
    Frames(2);
    const auto* card = Object("WorldCanvas/SignCard").GetComponent<engine::RectTransform>();
    ASSERT_TRUE(card);
    const auto box = card->ScreenRect();
    ASSERT_TRUE(box);
    // Clear of the edges by a margin, as a card just touching one reads as cut off.
    const float margin = 0.05f * 1080;
    EXPECT_GE(box->min.x, margin);
    EXPECT_GE(box->min.y, margin);
    EXPECT_LE(box->max().x, 1080 - margin);
    EXPECT_LE(box->max().y, 1920 - margin);
}

TEST_F(ShowcaseSceneTest, ATapHidesTheStartOverlayAndPopsTheCursorWhereThePointerIs) {
    Start();
    engine().input().PointerMove({300, 400});
    Frames(1);
    engine::GameObject& cursor = Object("ScreenUIManager/Cursor");
    auto screen = cursor.GetComponent<engine::RectTransform>()->ScreenPosition();
    ASSERT_TRUE(screen);
    EXPECT_NEAR(screen->x, 300, 0.5f);
    EXPECT_NEAR(screen->y, 400, 0.5f);
    EXPECT_TRUE(Object("UI/StartOverlay").activeSelf());
    engine().input().PointerDown({300, 400});
    Frames(2);
    EXPECT_FALSE(Object("UI/StartOverlay").activeSelf());
    EXPECT_GT(cursor.transform().localScale().x, 1.05f);
    engine().input().PointerUp({300, 400});
    Frames(10);
    EXPECT_NEAR(cursor.transform().localScale().x, 1, 1e-4f);
    // The dot follows the pointer as well.
    const Vector3 dot = Object("UI/PointerDot").transform().position();
    EXPECT_NEAR(dot.x, 300, 1e-3f);
    EXPECT_NEAR(dot.y, 400, 1e-3f);
    ExpectNoErrors();
}

}  // namespace
}  // namespace game::test
