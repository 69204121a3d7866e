#include "game/presentation/MainCameraController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

constexpr float kDt = 1 / 60.0f;
const engine::Vector3 kRigPose{0, 9.4f, -12.2f};

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The real camera with the controller on it, a rig on its own object with a perspective lens, and
// the player at the origin; started by one frame.
class MainCameraTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::GameObject& cameraObject = scene().CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<engine::Camera>();
        cameraObject.transform().SetPosition(kRigPose);
        engine::GameObject& rigObject = scene().CreateObject("Virtual Camera");
        rigObject.transform().SetPosition(kRigPose);
        rig = &rigObject.AddComponent<engine::VirtualCamera>();
        rig->lens.fieldOfView = 50;
        player = &scene().CreateObject("Character").transform();
        controller = &cameraObject.AddComponent<MainCameraController>();
        controller->virtualCamera = rig;
        controller->player = player;
        Frames(1);
    }
    // Frames until the rig is on again; the pan's length in seconds (−1 if it never ends in `limit`).
    float SecondsUntilRigOn(float limit) {
        for (int frame = 1; frame <= int(limit / kDt); ++frame) {
            Frames(1, kDt);
            if (rig->enabled()) return float(frame) * kDt;
        }
        return -1;
    }

    engine::Camera* camera = nullptr;
    engine::VirtualCamera* rig = nullptr;
    engine::Transform* player = nullptr;
    MainCameraController* controller = nullptr;
};

TEST_F(MainCameraTest, TheRigTakesTheNearClipAtStartAndTheCameraClampsIt) {
    EXPECT_FLOAT_EQ(rig->lens.nearClipPlane, -3);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, -3);
    EXPECT_FALSE(camera->orthographic) << "the perspective lens stays";
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vector2(540, 960));
    EXPECT_GT(glm::dot(ray.origin - kRigPose, camera->transform().forward()), 0) << "rays start in front";
}

TEST_F(MainCameraTest, APanOf2Point6UnitsGoesOutIn2SecondsHoldsHalfASecondAndComesBackIn2) {
    const engine::Vector3 offset = glm::normalize(engine::Vector3(1, 0, 2)) * 2.6f;
    controller->Follow(player->position() + offset);
    EXPECT_FLOAT_EQ(controller->CostTime(), 2);
    EXPECT_FALSE(rig->enabled());

    // At 60 frames a second: where the real camera is after each stretch of the pan.
    struct Moment {
        int frames;     // since the last moment
        float outward;  // part of the offset the view stands at
        bool rigOn;
    };
    const Moment moments[] = {
        {60, 0.5f, false},        // 1 s: half way out, linear
        {60, 1, false},           // 2 s: out
        {29, 1, false},           // held until 2.5 s
        {61, 0.5f, false},        // 3.5 s: half way back
        {59, 1 / 120.0f, false},  // a frame before the end
    };
    for (const Moment& m : moments) {
        Frames(m.frames, kDt);
        ExpectNear(camera->transform().position(), kRigPose + offset * m.outward, 0.03f);
        EXPECT_EQ(rig->enabled(), m.rigOn);
    }
    Frames(2, kDt);
    EXPECT_TRUE(rig->enabled()) << "on again by 4.5 s, within a frame";
    EXPECT_FLOAT_EQ(rig->lens.orthographicSize, 5);
    EXPECT_FALSE(camera->orthographic) << "a perspective lens ignores the size";
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
    ExpectNear(camera->transform().position(), kRigPose);
}

struct PanCase {
    const char* name;
    float speed;
    engine::Vector3 point;
    float costTime;
    float rigOnAfter;  // seconds
    bool warns;
};

TEST_F(MainCameraTest, PanLengthsAndWhenTheRigComesBack) {
    const PanCase cases[] = {
        {"2.6 units at the default speed", 1.3f, {0, 0, 2.6f}, 2, 4.5f, false},
        {"the player's own point: only the hold", 1.3f, {0, 0, 0}, 0, 0.5f, false},
        {"twice the speed", 2.6f, {2.6f, 0, 0}, 1, 2.5f, false},
        {"no speed jumps instead of panning for ever", 0, {0, 0, 2.6f}, 0, 0.5f, true},
        {"no speed and no distance", 0, {0, 0, 0}, 0, 0.5f, true},
        {"a negative speed jumps too", -1, {0, 1, 0}, 0, 0.5f, true},
    };
    for (const PanCase& c : cases) {
        engine::Log::ClearLines();
        controller->speed = c.speed;
        controller->Follow(c.point);
        EXPECT_FLOAT_EQ(controller->CostTime(), c.costTime) << c.name;
        EXPECT_NEAR(SecondsUntilRigOn(10), c.rigOnAfter, 1.5f * kDt) << c.name;
        EXPECT_EQ(engine::Log::Contains("cannot pan"), c.warns) << c.name;
        Frames(1);
        ExpectNear(camera->transform().position(), kRigPose);
    }
}

TEST_F(MainCameraTest, WhenThePlayerMovesTheWayBackIsMeasuredFromWhereItIsThen) {
    camera->gameObject().tag = "Untagged";  // the rig drives nothing now: the pan shows where it ends
    controller->Follow({0, 0, 2.6f});
    Frames(60, kDt);
    player->SetPosition({1, 0, 0});  // moves during the outward pan
    ASSERT_GT(SecondsUntilRigOn(10), 0);
    // Out by the first offset, back by (point − new player position): off by the player's move.
    ExpectNear(camera->transform().position(), kRigPose + engine::Vector3(1, 0, 0), 0.03f);
}

TEST_F(MainCameraTest, FollowWithoutAPlayerStopsWithAClearError) {
    controller->player = nullptr;
    EXPECT_THROW(controller->Follow({1, 0, 0}), engine::MissingReferenceError);
    EXPECT_TRUE(rig->enabled()) << "nothing was switched off";
}

}  // namespace
}  // namespace game::test
