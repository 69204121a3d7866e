/*
 * Checks the camera conversions by comparing screen points, since a converted point is right when
 * the other camera sees it at the same place on screen. The base fixture builds both cameras and
 * the controller, calls a hook where a derived fixture can add objects, and then runs one frame so
 * that everything starts together. The derived fixture adds a pool, a recording vibration device
 * and an icon. Its main test follows a drop frame by frame from the icon to the target, and then
 * checks that it is hidden and that one vibration was recorded.
 */
#include "game/presentation/UICameraController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Haptics.h"
#include "game/framework/LPoolManager.h"
#include "game/settings/VibratorManager.h"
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
        // Far to the side of the main camera, so a result that skipped the change of camera would
        // be about 100 units off.
        uiObject.transform().SetPosition({100, 0, -10});
        controller = &uiObject.AddComponent<UICameraController>();
        // Must come before the frame below, so that whatever a derived fixture adds starts along
        // with the controller.
        Build();
        Frames(1);
    }
    // More of the scene, before it starts.
    virtual void Build() {}
    engine::Camera* main = nullptr;
    engine::Camera* ui = nullptr;
    UICameraController* controller = nullptr;
};

TEST_F(UICameraTest, PointsKeepTheirScreenPointFromOneCameraToTheOther) {
    for (const engine::Vector3 world :
         {engine::Vector3(0, 2, 0), engine::Vector3(-3, 0, 4), engine::Vector3(2, 1, -2)}) {
        // This direction keeps the depth too: the z of both screen points is compared, so the
        // result lies as far in front of the UI camera as the world point lies in front of the
        // main one.
        const engine::Vector3 onUi = controller->UguiInUICameraToWorldPointInMainCameraWithOutZ(world);
        ExpectNear(ui->WorldToScreenPoint(onUi), main->WorldToScreenPoint(world));

        // The way back does not restore the world point. It keeps x and y on screen but puts the
        // depth at 1, so the result lies on the same line of sight, nearer or farther.
        const engine::Vector3 inMain = controller->UguiInUICameraToWorldPointInMainCamera(onUi);
        const engine::Vector3 screen = main->WorldToScreenPoint(inMain);
        const engine::Vector3 expected = main->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.x, expected.x, 1e-2f);
        EXPECT_NEAR(screen.y, expected.y, 1e-2f);
        EXPECT_NEAR(screen.z, 1, 1e-4f) << "one unit in front of the main camera";
    }
}

TEST_F(UICameraTest, WithoutItsCameraOrAMainCameraTheConversionsStopWithAClearError) {
    // The camera stays alive; losing its tag is enough to make the conversion throw.
    main->gameObject().tag = "Untagged";
    EXPECT_THROW(controller->UguiInUICameraToWorldPointInMainCameraWithOutZ({0, 0, 0}),
                 engine::MissingReferenceError);
    // Put back so that the next throw can come from the missing UI camera alone.
    main->gameObject().tag = "MainCamera";

    scene().Destroy(*ui);  // the camera it took at creation is gone
    Frames(1);
    EXPECT_THROW(controller->UguiInUICameraToWorldPointInMainCamera({0, 0, 0}),
                 engine::MissingReferenceError);
}

// The same cameras with a pool of drops, a vibration service that is on, and an icon.
class DropTest : public UICameraTest {
  protected:
    void Build() override {
        auto& drop = scene().CreateTemplate("Drop");
        auto& services = scene().CreateObject("Services");
        Pool pool;
        // A single instance keeps the drop at child index 0, where Dropped() looks for it in every
        // case.
        pool.size = 1;
        pool.repeat = true;
        pool.templateObject = &drop;
        services.AddComponent<LPoolManager>().pools.push_back(pool);
        services.AddComponent<VibratorManager>();
        auto device = std::make_unique<engine::RecordingHapticDevice>(30);
        // Taken before the move, which leaves device empty. The haptics service owns the recorder
        // from then on, and this pointer just observes it.
        recorder = device.get();
        engine().Get<engine::Haptics>().SetDevice(std::move(device));
        icon = &scene().CreateObject("Icon").transform();
        icon->SetPosition({1, 3, 0});
    }
    void SetUp() override {
        UICameraTest::SetUp();
        // Set after the base setup, whose frame starts the vibration service, so that its start
        // cannot overwrite these values.
        VibratorManager::vibratorEnable = true;
        VibratorManager::timer = 0;
    }
    void TearDown() override {
        // The switch is static and outlives the scene, so it is turned off for the tests that
        // follow.
        VibratorManager::vibratorEnable = false;
        UICameraTest::TearDown();
    }
    engine::GameObject& Dropped() {
        return scene().Find("Services/PoolDrop")->transform().GetChild(0).gameObject();
    }

    engine::RecordingHapticDevice* recorder = nullptr;
    engine::Transform* icon = nullptr;
};

// Distance of `p` from the line through `a` and `b`.
float OffLine(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
    // The cross product with a unit vector along the line has the length of the perpendicular
    // distance. With a at the origin, b at (0, 0, 5) and p at (2, 0, 3) it is (0, -2, 0), so the
    // distance is 2. The two line points must differ, or normalizing divides by zero.
    return glm::length(glm::cross(p - a, glm::normalize(b - a)));
}

struct DropCase {
    const char* name;
    engine::Vector2 offset;
    // Used as the flight time in seconds at 60 frames a second: 2 gives 120 frames and 0.5 gives
    // 30.
    float speed;
};

TEST_F(DropTest, DropsFlyFromTheIconToTheTargetWithinTheirBowThenHideAndVibrate) {
    const engine::Vector3 target{0, 0, 5};
    const DropCase cases[] = {
        {"no offset: a straight line", {0, 0}, 2},
        {"a bow of up to 2 sideways and 1 in depth", {2, 1}, 2},
        {"a quick one", {4, 0}, 0.5f},
    };
    for (const DropCase& c : cases) {
        // The cases share one recorder, so clearing it limits the count checked at the end to this
        // flight.
        recorder->Clear();
        const engine::Vector3 start =
            controller->UguiInUICameraToWorldPointInMainCameraWithOutZ(icon->position());
        controller->DropDownFromUI("Drop", *icon, target, c.offset, c.speed);
        engine::GameObject& drop = Dropped();
        ASSERT_TRUE(drop.activeSelf()) << c.name;
        float furthest = 0;
        const int frames = int(c.speed * 60);
        // Stops one frame short of arrival, after 119 frames for a speed of 2, because the drop
        // must still be showing at each of these checks.
        for (int frame = 1; frame < frames; ++frame) {
            Frames(1);
            ASSERT_TRUE(drop.activeSelf()) << c.name << ", frame " << frame;
            furthest = std::max(furthest, OffLine(drop.transform().position(), start, target));
        }
        // A quadratic curve strays at most half its control point's offset from its chord.
        EXPECT_LE(furthest, glm::length(c.offset) * 0.5f + 1e-3f) << c.name;
        if (c.offset == engine::Vector2(0, 0)) EXPECT_LT(furthest, 1e-3f) << c.name;
        // The first frame completes the flight time and the second leaves room for rounding in the
        // summed frame times.
        Frames(2);
        EXPECT_FALSE(drop.activeSelf()) << c.name << ": hidden on arrival, back in its pool";
        EXPECT_NEAR(glm::length(drop.transform().position() - target), 0, 1e-3f) << c.name;
        EXPECT_EQ(recorder->CallList().size(), 1u) << c.name << ": one selection vibration";
    }
}

TEST_F(DropTest, AnUnknownPoolStopsWithAClearError) {
    EXPECT_THROW(controller->DropDownFromUI("Nothing", *icon, {0, 0, 0}, {1, 1}), engine::MissingKeyError);
}

}  // namespace
}  // namespace game::test
