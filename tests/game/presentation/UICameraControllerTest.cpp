#include "game/presentation/UICameraController.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float eps = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// A tilted perspective main camera, and an orthographic UI camera elsewhere in the world.
class UICameraTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::GameObject& mainObject = scene().CreateObject("Main Camera");
        mainObject.tag = "MainCamera";
        main = &mainObject.AddComponent<engine::Camera>();
        main->fieldOfView = 50;
        mainObject.transform().SetPosition({0, 9.4f, -12.2f});
        mainObject.transform().SetEulerAngles({39, 0, 0});

        engine::GameObject& uiObject = scene().CreateObject("UICamera");
        ui = &uiObject.AddComponent<engine::Camera>();
        ui->orthographic = true;
        ui->orthographicSize = 8;
        uiObject.transform().SetPosition({100, 0, -10});
        controller = &uiObject.AddComponent<UICameraController>();
        Frames(1);
    }
    engine::Camera* main = nullptr;
    engine::Camera* ui = nullptr;
    UICameraController* controller = nullptr;
};

TEST_F(UICameraTest, PointsKeepTheirScreenPointFromOneCameraToTheOther) {
    for (const engine::Vector3 world :
         {engine::Vector3(0, 2, 0), engine::Vector3(-3, 0, 4), engine::Vector3(2, 1, -2)}) {
        const engine::Vector3 onUi = controller->UguiInUICameraToWorldPointInMainCameraWithOutZ(world);
        ExpectNear(ui->WorldToScreenPoint(onUi), main->WorldToScreenPoint(world));

        const engine::Vector3 inMain = controller->UguiInUICameraToWorldPointInMainCamera(onUi);
        const engine::Vector3 screen = main->WorldToScreenPoint(inMain);
        const engine::Vector3 expected = main->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.x, expected.x, 1e-2f);
        EXPECT_NEAR(screen.y, expected.y, 1e-2f);
        EXPECT_NEAR(screen.z, 1, 1e-4f) << "one unit in front of the main camera";
    }
}

TEST_F(UICameraTest, WithoutItsCameraOrAMainCameraTheConversionsStopWithAClearError) {
    main->gameObject().tag = "Untagged";
    EXPECT_THROW(controller->UguiInUICameraToWorldPointInMainCameraWithOutZ({0, 0, 0}),
                 engine::MissingReferenceError);
    main->gameObject().tag = "MainCamera";

    scene().Destroy(*ui);  // the camera it took at creation is gone
    Frames(1);
    EXPECT_THROW(controller->UguiInUICameraToWorldPointInMainCamera({0, 0, 0}),
                 engine::MissingReferenceError);
}

}  // namespace
}  // namespace game::test
