// The two stand-alone cameras: the follow camera and the look-around camera.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/UICameraFor3D.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

// Length of one frame at 60 a second, passed on explicitly where an expected value depends on it.
constexpr float kDt = 1 / 60.0f;

// Compares each axis on its own, so a failure names the component that is off, and the test goes
// on after it.
void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraFollowTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        follow = &scene().CreateObject("Camera").AddComponent<CameraFollow>();
        target = &scene().CreateObject("Target").transform();
        follow->target = target;
        // Runs one frame with the target already set, so the tests work with a camera that has
        // started.
        Frames(1);
    }
    CameraFollow* follow = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(CameraFollowTest, WithoutATargetTheCameraStaysPut) {
    follow->target = nullptr;
    // This field falls back to the target when it is empty, so both are cleared. It must then stay
    // empty, as there is nothing to fall back to.
    follow->lootAt = nullptr;
    follow->transform().SetPosition({3, 4, 5});
    Frames(10);
    ExpectNear(follow->transform().position(), {3, 4, 5});
    EXPECT_FALSE(follow->lootAt);
}

struct FollowCase {
    const char* name;
    float cameraYaw, targetYaw;
    float followYaw;  // the direction the camera steps back along after one frame
};

TEST_F(CameraFollowTest, StaysDistanceBehindAlongItsYawTurnedTowardsTheTargetsByOneStep) {
    const float step = 100 * kDt;  // rotationDamping 100 degrees a second
    // One step is 100 / 60, about 1.67 degrees. From 30 to 31 is less than that, so the yaw lands
    // on 31. From 350 to 20 the short way is +30, giving 351.67, and from 10 to 300 it is -70,
    // giving 8.33.
    const FollowCase cases[] = {
        {"facing the same way", 30, 30, 30},       {"a small difference is made up at once", 30, 31, 31},
        {"a large one by one step", 0, 90, step},  {"across north, the short way", 350, 20, 350 + step},
        {"back across north", 10, 300, 10 - step},
    };
    for (const FollowCase& c : cases) {
        // Both transforms are set again for every case, because the frame of the case before has
        // moved the camera.
        follow->transform().SetEulerAngles({0, c.cameraYaw, 0});
        follow->transform().SetPosition({0, 1, 0});
        target->SetEulerAngles({0, c.targetYaw, 0});
        target->SetPosition({2, 3, 4});
        Frames(1, kDt);
        // The camera stands 10 units behind the target along this direction. At a yaw of 30 that
        // is {5, 0, 8.66}, which puts it at x = 2 - 5 = -3 and z = 4 - 8.66 = -4.66.
        const engine::Vector3 back = engine::FromEuler({0, c.followYaw, 0}) * engine::vec3::forward * 10.0f;
        const engine::Vector3 at = follow->transform().position();
        EXPECT_NEAR(at.x, 2 - back.x, 1e-3f) << c.name;
        EXPECT_NEAR(at.z, 4 - back.z, 1e-3f) << c.name;
        // Height eases from 1 towards 3 + 4 by heightDamping x dt.
        EXPECT_NEAR(at.y, 1 + (7 - 1) * 4 * kDt, 1e-3f) << c.name;
        // The turned yaw only decides where the camera stands; its own rotation keeps the value
        // the case gave it.
        EXPECT_NEAR(follow->transform().eulerAngles().y, c.cameraYaw, 1e-3f) << c.name << ": never turned";
    }
    EXPECT_EQ(follow->lootAt.get(), target) << "defaults to the target";
}

TEST_F(CameraFollowTest, ALongFrameLandsOnTheHeightWithoutOvershoot) {
    target->SetPosition({0, 2, 0});
    follow->transform().SetPosition({0, 0, 0});
    Frames(1, 0.5f);  // heightDamping x dt = 2: clamped to 1
    // The wanted height is 2 + 4 = 6. With the unclamped factor of 2 the camera would shoot up to
    // 12.
    EXPECT_NEAR(follow->transform().position().y, 6, 1e-4f);
}

class LookAroundTest : public GameTest {
  protected:
    // No frame runs here, unlike in the fixture above, so a test can still change limits, pivot or
    // start rotation before the component starts.
    void SetUp() override {
        GameTest::SetUp();
        look = &scene().CreateObject("Camera").AddComponent<UICameraFor3D>();
        look->pivot = &scene().CreateObject("Pivot").transform();
        look->pivot->SetPosition({1, 2, 3});
        look->zoomSpeed = 2;
        look->xSpeed = 100;
        look->yMinLimit = -30;
        look->yMiaxLimit = 60;
    }
    // A frame in which the primary button goes down after the mouse moved by `delta`.
    void PressAfterMoving(engine::Vector2 delta) {
        // This frame settles the pointer at a known place. The press then arrives together with
        // the move, so the movement seen in that frame is exactly `delta`.
        engine().input().PointerMove({500, 500});
        Frames(1, kDt);
        engine().input().PointerDown(engine::Vector2(500, 500) + delta);
        Frames(1, kDt);
        engine().input().PointerUp(engine::Vector2(500, 500) + delta);
        Frames(1, kDt);
    }
    void Scroll(float notches, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The wheel is fed again before each frame, so every one of them sees a turn of its
            // own.
            engine().input().MouseWheel(notches);
            Frames(1, kDt);
        }
    }
    UICameraFor3D* look = nullptr;
};

TEST_F(LookAroundTest, TheWheelIsIgnoredWhileBothDistanceBoundsAre10) {
    Frames(1);
    Scroll(1, 3);
    Scroll(-1, 3);
    EXPECT_FLOAT_EQ(look->targetDistance, 10);
    Frames(120);
    EXPECT_NEAR(look->distance, 10, 1e-3f);
    // Unrotated, the camera looks along +z and stands 10 behind the pivot: 3 - 10 = -7.
    ExpectNear(look->transform().position(), {1, 2, -7});
}

struct ZoomCase {
    const char* name;
    float notches;
    int frames;
    float targetDistance;
};

TEST_F(LookAroundTest, TheWheelStepsTheAimedDistanceWithinItsBounds) {
    look->minDistance = 5;
    look->maxDistance = 14;
    Frames(1);
    // The cases build on each other. A step is always zoomSpeed, 2, however far the wheel turns:
    // 10 to 8, then 6 and 5 at the bound, then two steps out to 9 even with -0.1 notches, then 11,
    // 13 and 14 at the bound.
    const ZoomCase cases[] = {
        {"in by one step", 1, 1, 8},       {"in to the bound", 3, 3, 5},   {"out", -0.1f, 2, 9},
        {"out past the bound", -1, 4, 14}, {"no turn, no step", 0, 3, 14},
    };
    for (const ZoomCase& c : cases) {
        Scroll(c.notches, c.frames);
        EXPECT_FLOAT_EQ(look->targetDistance, c.targetDistance) << c.name;
    }
    Frames(240);
    EXPECT_NEAR(look->distance, 14, 1e-2f) << "the distance eases into the aim";
    ExpectNear(look->transform().position(), {1, 2, 3 - look->distance});
}

TEST_F(LookAroundTest, APressTurnsByTheMouseMovementAndEasesIntoIt) {
    Frames(1);
    PressAfterMoving({10, 5});
    EXPECT_FLOAT_EQ(look->targetX, 10 * 100 * 0.02f);
    // The vertical axis is reversed: moving by +5 lowers the aim by 10.
    EXPECT_FLOAT_EQ(look->targetY, -5 * 100 * 0.02f);
    EXPECT_GT(look->x, 0);
    EXPECT_LT(look->x, look->targetX) << "smoothed, not snapped";
    Frames(180);
    EXPECT_NEAR(look->x, 20, 1e-2f);
    EXPECT_NEAR(look->y, -10, 1e-2f);
    EXPECT_TRUE(engine::SameRotation(look->transform().rotation(), engine::FromEuler({look->y, look->x, 0})));
    ExpectNear(look->transform().position(), {1, 2, -7});  // turns in place, no orbit

    PressAfterMoving({0, -100});  // −100 x 100 x −0.02 = +200 on y: clamped to the upper limit
    // The aim was at -10, so the move would take it to 190 before the limit of 60 cuts it off.
    EXPECT_FLOAT_EQ(look->targetY, 60);
}

TEST_F(LookAroundTest, WithoutPitchTheAimedPitchNeverChangesAndIsFollowedAtOnce) {
    look->allowYTitle = false;
    look->transform().SetEulerAngles({0, 20, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(look->targetY, 20) << "the camera's yaw, within the limits";
    // With pitch allowed, a vertical move of 40 would shift the aim by -80 and take it down to the
    // lower limit, so an unchanged 20 shows that the axis is really off.
    PressAfterMoving({10, 40});
    EXPECT_FLOAT_EQ(look->targetY, 20);
    EXPECT_FLOAT_EQ(look->y, 20);
    EXPECT_NE(look->targetX, 0) << "the other axis still turns";
}

TEST_F(LookAroundTest, WithoutAPivotNothingMoves) {
    // Cleared before the first frame, so the camera has never been placed by a pivot and must stay
    // where the next line puts it.
    look->pivot = nullptr;
    look->transform().SetPosition({4, 4, 4});
    Frames(1);
    Scroll(1, 2);
    ExpectNear(look->transform().position(), {4, 4, 4});
    EXPECT_FLOAT_EQ(look->distance, 10);
}

}  // namespace
}  // namespace game::test
