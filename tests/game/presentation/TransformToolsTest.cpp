#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/UIManager.h"
#include "game/presentation/TransformTools.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

TEST(CalculaAngleTest, DirectionsCountCounterClockwiseFromUp) {
    struct Case {
        float x, y;
        double degrees;
    };
    for (Case c : {Case{0, 1, 0}, Case{1, 0, -90}, Case{-1, 0, 90}, Case{0, -1, 180}, Case{1, 1, -45},
                   Case{-1, -1, 135}, Case{1, -1, 225}, Case{-1, -1e-3f, 90.0572958},
                   // atan2 gives exactly −π only for a negative zero y with a negative x
                   Case{-1, -0.0f, -270}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_NEAR(TransformTools::CalculaAngle(c.x, c.y), c.degrees, 1e-6);
    }
}

// A camera at the origin looking along +z, and an overlay UI root that lays out 1080 x 1920.
class WorldPosToUguiTest : public GameTest {
  protected:
    void Build(engine::ScreenSize screen) {
        engine().SetScreen(screen);
        auto& cameraObject = scene().CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        camera_ = &cameraObject.AddComponent<engine::Camera>();
        auto& ui = scene().CreateObject("UI");
        ui.AddComponent<engine::Canvas>();
        ui.AddComponent<engine::RectTransform>();
        ui.AddComponent<UIManager>();
        Frames(1);
    }
    engine::Vector3 WorldAtScreen(float sx, float sy) const {
        return camera_->ScreenToWorldPoint({sx, sy, 10});
    }

    engine::Camera* camera_ = nullptr;
};

TEST_F(WorldPosToUguiTest, MeasuresFromTheRootsCentreInItsUnits) {
    // Half the reference size: the root is still 1080 x 1920 units, each two units a pixel.
    Build({540, 960});
    struct Case {
        float sx, sy;
        engine::Vector2 expected;
    };
    for (Case c : {Case{270, 480, {0, 0}}, Case{540, 480, {540, 0}}, Case{0, 480, {-540, 0}},
                   Case{270, 960, {0, 960}}, Case{135, 240, {-270, -480}}}) {
        SCOPED_TRACE(testing::Message() << "screen (" << c.sx << ", " << c.sy << ")");
        const engine::Vector2 u = TransformTools::WorldPosToUgui(WorldAtScreen(c.sx, c.sy));
        EXPECT_NEAR(u.x, c.expected.x, 0.05f);
        EXPECT_NEAR(u.y, c.expected.y, 0.05f);
    }
}

TEST_F(WorldPosToUguiTest, PointsOffTheScreenStayFinite) {
    Build({1080, 1920});
    for (engine::Vector3 p : {engine::Vector3(0, 0, 0), engine::Vector3(3, 1, 0), engine::Vector3(5, 5, -10),
                              engine::Vector3(1e6f, 0, 1)}) {
        const engine::Vector2 u = TransformTools::WorldPosToUgui(p);
        EXPECT_TRUE(std::isfinite(u.x) && std::isfinite(u.y)) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(WorldPosToUguiTest, ConvertingAnObjectPutsItOnTheInterfaceAtItsScreenPoint) {
    Build({1080, 1920});
    struct Case {
        engine::Vector3 scale, rotation, expectedScale, expectedRotation;
    };
    for (Case c : {Case{{0, 0, 0}, {0, 0, 0}, {100, 100, 100}, {33, 142, -19}},
                   Case{{2, 3, 4}, {10, 20, 30}, {2, 3, 4}, {10, 20, 30}}}) {
        engine::GameObject& thing = scene().CreateObject("Thing");
        const engine::Vector3 world = WorldAtScreen(810, 480);
        thing.transform().SetPosition(world);
        const engine::Vector2 expected = TransformTools::WorldPosToUgui(world);
        TransformTools::ConvertToRectTransform(thing.transform(), {7, 7, 7}, c.scale, c.rotation);
        EXPECT_EQ(thing.transform().parent(), &UIManager::instance->transform());
        EXPECT_EQ(thing.layer, 5);
        EXPECT_EQ(thing.transform().localScale(), c.expectedScale);
        EXPECT_TRUE(
            engine::SameRotation(thing.transform().rotation(), engine::FromEuler(c.expectedRotation)));
        auto* rect = thing.GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        EXPECT_NEAR(rect->anchoredPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(rect->anchoredPosition().y, expected.y, 1e-3f);
        EXPECT_NEAR(expected.x, 270, 0.05f);
        EXPECT_NEAR(expected.y, -480, 0.05f);
    }
}

}  // namespace
}  // namespace game::test
