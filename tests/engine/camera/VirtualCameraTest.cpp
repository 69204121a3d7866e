/*
 * Checks that an enabled virtual camera passes its pose and lens to the main camera on every
 * frame, after the frame handlers have moved things. The fixture puts a mover on both the rig and
 * the camera's own object, so a test can tell which of them decided the final position. Turning
 * the rig off, or leaving the scene without a main camera, leaves the camera where its own object
 * puts it.
 */
#include "engine/camera/VirtualCamera.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// Moves its object by a fixed step in every frame handler, as game code would.
class Mover : public Behaviour {
  public:
    // Zero by default, so both movers stand still until a test gives them a step.
    Vector3 step{0, 0, 0};
    void OnFrame() override { transform().SetPosition(transform().position() + step); }
};

class VirtualCameraTest : public ::testing::Test {
  protected:
    VirtualCameraTest() {
        GameObject& cameraObject = engine.scene().CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<Camera>();
        // These values differ from the sizes in the lens cases below, so it shows whether a value
        // was written or kept.
        camera->fieldOfView = 50;
        camera->orthographicSize = 7;
        camera->transform().SetPosition({0, 9, -12});

        GameObject& rigObject = engine.scene().CreateObject("Rig");
        rig = &rigObject.AddComponent<VirtualCamera>();
        rig->transform().SetPosition({1, 2, 3});
        rig->transform().SetEulerAngles({30, 45, 0});
        // Added after the virtual camera on the same object. A rig that copied its pose during the
        // same pass, in order of adding, would show the position from before the move.
        rigMover = &rigObject.AddComponent<Mover>();
        cameraMover = &cameraObject.AddComponent<Mover>();
    }

    Engine engine;
    Camera* camera = nullptr;
    VirtualCamera* rig = nullptr;
    Mover* rigMover = nullptr;
    Mover* cameraMover = nullptr;
};

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(VirtualCameraTest, AnEnabledRigPlacesTheCameraAfterTheFramesWork) {
    rigMover->step = {0, 0, 1};
    cameraMover->step = {5, 0, 0};  // overridden: the rig drives the view
    engine.Frame(1 / 60.0f);
    // The rig went from z = 3 to 4. The camera's own step of 5 along x is lost, because the rig
    // writes last.
    ExpectNear(camera->transform().position(), {1, 2, 4});
    EXPECT_TRUE(SameRotation(camera->transform().rotation(), FromEuler({30, 45, 0})));
    engine.Frame(1 / 60.0f);
    // The rig's move of this very frame shows.
    ExpectNear(camera->transform().position(), {1, 2, 5});
}

TEST_F(VirtualCameraTest, ADisabledRigLeavesTheCameraToItsOwnObject) {
    // This first frame puts the camera on the rig at (1, 2, 3), which is where its own movement
    // starts once the rig is off.
    engine.Frame(1 / 60.0f);
    rig->SetEnabled(false);
    rigMover->step = {0, 0, 1};
    cameraMover->step = {0.5f, 0, 0};
    engine.Frame(1 / 60.0f);
    engine.Frame(1 / 60.0f);
    // Two steps of 0.5 take x from 1 to 2. z stays 3 although the rig has moved on to 5, so
    // nothing is copied while it is disabled.
    ExpectNear(camera->transform().position(), {2, 2, 3});
    rig->SetEnabled(true);
    engine.Frame(1 / 60.0f);
    ExpectNear(camera->transform().position(), rig->transform().position());  // on again: back on the rig
}

struct LensCase {
    const char* name;
    Lens lens;
    bool orthographic;
    float fieldOfView, orthographicSize, nearClipPlane;
};

TEST_F(VirtualCameraTest, TheLensGivesTheCameraItsProjection) {
    // Only the size of the projection in use is handed over: perspective leaves the camera's 7
    // alone, orthographic its field of view of 50. The near and far planes are copied either way,
    // and a negative near value is stored as it is.
    const LensCase cases[] = {
        {"perspective keeps the camera's size", {false, 40, 5, 0.2f, 80}, false, 40, 7, 0.2f},
        {"orthographic keeps the camera's field of view", {true, 40, 5, -3, 80}, true, 50, 5, -3},
        {"perspective with a negative near clip", {false, 50, 5, -3, 100}, false, 50, 7, -3},
    };
    for (const auto& c : cases) {
        // Set back for each case, since the one before may have overwritten them.
        camera->fieldOfView = 50;
        camera->orthographicSize = 7;
        rig->lens = c.lens;
        engine.Frame(1 / 60.0f);
        EXPECT_EQ(camera->orthographic, c.orthographic) << c.name;
        EXPECT_FLOAT_EQ(camera->fieldOfView, c.fieldOfView) << c.name;
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.orthographicSize) << c.name;
        EXPECT_FLOAT_EQ(camera->nearClipPlane, c.nearClipPlane) << c.name;
        EXPECT_FLOAT_EQ(camera->farClipPlane, c.lens.farClipPlane) << c.name;
    }
    // The perspective camera clamps the negative near clip: its rays still start in front of it.
    const Ray ray = camera->ScreenPointToRay(Vector2(540, 960));
    // The last case leaves a perspective lens with a near plane of -3. A positive dot product
    // means that the ray starts on the viewing side of the camera.
    EXPECT_GT(glm::dot(ray.origin - camera->transform().position(), camera->transform().forward()), 0);
}

TEST_F(VirtualCameraTest, WithoutAMainCameraTheRigDoesNothing) {
    // The rig finds its camera through the tag. With the movers at rest, only the rig could change
    // the position.
    camera->gameObject().tag = "Untagged";
    const Vector3 before = camera->transform().position();
    engine.Frame(1 / 60.0f);
    ExpectNear(camera->transform().position(), before);
}

}  // namespace
}  // namespace engine
