/*
 * Checks two conversions in TransformTools: a 2D direction to an angle in degrees, and a world
 * position to coordinates on the UI root. The angle is a plain function of x and y. The position
 * tests first build a camera and a UI root for a given screen size, then turn known pixels into
 * world points and expect them back in root units.
 */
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
    // The values fit atan2(y, x) in degrees less 90, plus 360 when y is below zero: (1, −1) gives
    // −45 − 90 + 360 = 225. Negative zero is not below zero, so it stays at −180 − 90 = −270.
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
    // Call this before WorldAtScreen, which needs the camera made here.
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
        // Any depth in front of the camera would do, since all points along the ray project to the
        // same pixel.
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
    // Pixel (135, 240) is (−135, −240) from the centre (270, 480), and two units a pixel make it
    // (−270, −480).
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
    // The camera's own position, a point level with it at depth zero, one behind it and one far to
    // the side; a plain division by depth would break on the first two.
    for (engine::Vector3 p : {engine::Vector3(0, 0, 0), engine::Vector3(3, 1, 0), engine::Vector3(5, 5, -10),
                              engine::Vector3(1e6f, 0, 1)}) {
        const engine::Vector2 u = TransformTools::WorldPosToUgui(p);
        EXPECT_TRUE(std::isfinite(u.x) && std::isfinite(u.y)) << p.x << " " << p.y << " " << p.z;
    }
}

}  // namespace
}  // namespace game::test
