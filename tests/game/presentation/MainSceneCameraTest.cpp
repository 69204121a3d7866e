// The cameras of the real Main scene.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "game/presentation/MainCameraController.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float eps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Expected both before and after the pan, so a pan that left any drift would fail.
const engine::Vector3 kPose{0, 9.4f, -12.2f};

TEST_F(MainSceneTest, TheRigKeepsThePortraitViewAndThePanShowsThePointWhereThePlayerWas) {
    Start();
    engine::Camera* camera = engine::Camera::Main(engine());
    ASSERT_NE(camera, nullptr);
    // The instance is dereferenced on the next line, so a null one has to end the test here.
    ASSERT_TRUE(MainCameraController::instance);
    MainCameraController& controller = *MainCameraController::instance;
    EXPECT_EQ(&controller.gameObject(), &camera->gameObject()) << "on the real camera's object";
    engine::VirtualCamera& rig = *controller.virtualCamera;
    EXPECT_NE(&rig.gameObject(), &camera->gameObject()) << "the rig has an object of its own";

    Frames(1);
    // The view as it always was: the same pose and the perspective lens of 50 degrees.
    ExpectNear(camera->transform().position(), kPose, 1e-4f);
    EXPECT_TRUE(engine::SameRotation(camera->transform().rotation(), engine::FromEuler({39, 0, 0})));
    EXPECT_FALSE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 100);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, -3);

    const engine::Vector3 player = controller.player->position();
    // Projected before Follow, because the same world point lands elsewhere on the screen once the
    // camera has moved.
    const engine::Vector3 playerOnScreen = camera->WorldToScreenPoint(player);
    const engine::Vector3 point = player + engine::Vector3(2.6f, 0, 0);
    controller.Follow(point);
    Frames(135);  // 2.25 s: out, holding
    EXPECT_FALSE(rig.enabled());
    // The pan shifts the camera by point − player without turning it, so the point now has the
    // same place relative to the camera as the player had, and projects to the same pixel within
    // 1.
    const engine::Vector3 pointOnScreen = camera->WorldToScreenPoint(point);
    EXPECT_NEAR(pointOnScreen.x, playerOnScreen.x, 1);
    EXPECT_NEAR(pointOnScreen.y, playerOnScreen.y, 1);

    // 135 + 137 = 272 frames, two more than the 270 that make 4.5 s, so rounding in the summed
    // frame times cannot leave the rig off.
    Frames(137);  // past 4.5 s
    EXPECT_TRUE(rig.enabled());
    EXPECT_FLOAT_EQ(rig.lens.orthographicSize, 5);
    EXPECT_FALSE(camera->orthographic) << "the size is written but a perspective lens ignores it";
    ExpectNear(camera->transform().position(), kPose, 1e-3f);
}

}  // namespace
}  // namespace game::test
