/*
 * Checks the camera's mapping between world, screen and clip space, and the choice of the main
 * camera. Expected values are worked out for a portrait screen of 1080 x 1920 pixels, whose centre
 * is (540, 960). Screen points carry the distance along the view in z, which is what lets a pixel
 * be turned back into one world point. Cameras added by the fixture stay unknown to Camera::Main
 * until the scene is activated, while projection works without that.
 */
#include "engine/camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/ScreenLocator.h"

namespace engine {
namespace {

constexpr float kEps = 1e-3f;

// Compares per axis with a tolerance, since rotations and projections in float do not give exact
// results. The labels tell which axis was off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
    EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() { engine.SetScreen({1080, 1920}); }

    // The tag defaults to the one Camera::Main looks for, so a test has to pass another to get a
    // camera that is not a candidate.
    Camera& AddCamera(const std::string& name, const std::string& tag = "MainCamera") {
        GameObject& object = engine.scene().CreateObject(name);
        object.tag = tag;
        return object.AddComponent<Camera>();
    }

    Engine engine;
};

struct Pose {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
};

// Joins the fixture with the parameter, so each pose gets an engine and a screen of its own.
class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraRoundTrip, WorldToScreenToWorldGivesThePointBack) {
    const Pose& pose = GetParam();
    Camera& camera = AddCamera("Cam");
    camera.orthographic = pose.orthographic;
    camera.orthographicSize = 4;
    camera.fieldOfView = 50;
    // An orthographic view may begin behind the camera, so its near plane is negative here; a
    // perspective one needs a positive distance.
    camera.nearClipPlane = pose.orthographic ? -3.0f : 0.3f;
    camera.transform().SetPosition(pose.position);
    camera.transform().SetEulerAngles(pose.euler);

    const Vector3 forward = camera.transform().forward();
    const Vector3 right = camera.transform().right();
    const Vector3 up = camera.transform().up();
    // The offsets are measured along the camera's own axes: right, up and forward. That way the
    // expected depth is simply offset.z, however the camera is turned.
    for (const Vector3 offset :
         {Vector3(0, 0, 5), Vector3(1.5f, -2, 8), Vector3(-3, 1, 20), Vector3(0.2f, 0.1f, 1)}) {
        const Vector3 world = pose.position + right * offset.x + up * offset.y + forward * offset.z;
        const Vector3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, offset.z, kEps) << "z is the distance along the view";
        // The screen point goes back in with its z. Without the depth, a pixel would stand for a
        // whole line of world points.
        ExpectNear(camera.ScreenToWorldPoint(screen), world);
    }
}

INSTANTIATE_TEST_SUITE_P(Lenses, CameraRoundTrip,
                         ::testing::Values(Pose{"OrthoStraight", true, {0, 0, 0}, {0, 0, 0}},
                                           Pose{"OrthoTilted", true, {0, 6, -10}, {25, 30, 10}},
                                           Pose{"PerspectiveStraight", false, {0, 0, 0}, {0, 0, 0}},
                                           Pose{"PerspectiveTilted", false, {2, 6, -10}, {25, 200, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ScreenPointsAreMeasuredInPixelsFromTheBottomLeft) {
    Camera& ortho = AddCamera("Ortho");
    ortho.orthographic = true;
    ortho.orthographicSize = 5;  // 10 units tall, 5.625 wide on a 1080 x 1920 screen
    // orthographicSize is half the height, so 1920 pixels cover 10 units, or 192 per unit. The
    // point (-2.8125, -5) below lies 540 pixels left of the centre and 960 under it, which is
    // pixel (0, 0).
    ExpectNear(ortho.WorldToScreenPoint({0, 0, 3}), {540, 960, 3});
    ExpectNear(ortho.WorldToScreenPoint({0, 5, 3}), {540, 1920, 3});
    ExpectNear(ortho.WorldToScreenPoint({-2.8125f, -5, 7}), {0, 0, 7});

    Camera& lens = AddCamera("Lens");
    // The angle is vertical: half of it is 45 degrees, whose tangent is 1. At distance 4 the top
    // edge is at y = 4 and the right edge at 4 * 0.5625 = 2.25.
    lens.fieldOfView = 90;  // the top edge rises one unit per unit of distance
    ExpectNear(lens.WorldToScreenPoint({0, 4, 4}), {540, 1920, 4});
    ExpectNear(lens.WorldToScreenPoint({4 * 1080.0f / 1920.0f, 0, 4}), {1080, 960, 4});
    EXPECT_NEAR(lens.aspect(), 1080.0f / 1920.0f, 1e-6f);
}

TEST_F(CameraTest, MatricesMapToGlClipSpace) {
    for (bool orthographic : {true, false}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera& camera = AddCamera(orthographic ? "Ortho" : "Lens");
        camera.orthographic = orthographic;
        camera.nearClipPlane = 0.5f;
        camera.farClipPlane = 50;
        camera.transform().SetPosition({1, 2, -5});
        camera.transform().SetEulerAngles({10, 20, 0});
        // Vectors are columns, so the view matrix on the right is applied first.
        const Matrix4 clip = camera.ProjectionMatrix() * camera.ViewMatrix();
        auto ndc = [&](const Vector3& world) {
            const Vector4 c = clip * Vector4(world, 1);
            // The perspective divide. An orthographic projection leaves w at 1, so the same code
            // serves both kinds.
            return Vector3(c) / c.w;
        };
        const Vector3 forward = camera.transform().forward();
        const Vector3 eye = camera.transform().position();
        // OpenGL depth runs from -1 at the near plane to 1 at the far plane, here at distances 0.5
        // and 50.
        EXPECT_NEAR(ndc(eye + forward * 0.5f).z, -1, kEps) << "near plane";
        EXPECT_NEAR(ndc(eye + forward * 50.0f).z, 1, kEps) << "far plane";

        const Vector3 world =
            eye + forward * 7.0f + camera.transform().right() * 0.7f - camera.transform().up() * 0.4f;
        const Vector3 n = ndc(world);
        const Vector3 screen = camera.WorldToScreenPoint(world);
        // Takes -1..1 to pixels, so -1 is 0, 0 is 540 and 1 is 1080. This ties the matrices used
        // for drawing to the arithmetic of WorldToScreenPoint, which would otherwise be free to
        // drift apart.
        EXPECT_NEAR((n.x + 1) * 0.5f * 1080, screen.x, 0.05f);
        EXPECT_NEAR((n.y + 1) * 0.5f * 1920, screen.y, 0.05f);
    }
}

TEST_F(CameraTest, RayThroughTheCentreRunsAlongTheForwardAxis) {
    for (bool orthographic : {true, false}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera& camera = AddCamera(orthographic ? "Ortho" : "Lens");
        camera.orthographic = orthographic;
        camera.nearClipPlane = orthographic ? -3.0f : 0.3f;
        camera.transform().SetPosition({0, 6, -10});
        camera.transform().SetEulerAngles({25, 40, 0});
        const Vector3 forward = camera.transform().forward();

        const Ray ray = camera.ScreenPointToRay(Vector2(540, 960));
        ExpectNear(ray.direction, forward);
        // Rays start on the near plane, not at the camera. In the orthographic case, with the
        // plane at -3, that is three units behind it.
        ExpectNear(ray.origin, Vector3(0, 6, -10) + forward * camera.nearClipPlane);

        // Off centre, every point of the ray shows at the same pixel.
        const Ray corner = camera.ScreenPointToRay(Vector2(100, 1800));
        // The direction has length 1, so the argument of GetPoint is a distance in world units.
        EXPECT_NEAR(glm::length(corner.direction), 1, 1e-5f);
        for (float distance : {0.0f, 4.0f, 30.0f}) {
            const Vector3 screen = camera.WorldToScreenPoint(corner.GetPoint(distance));
            EXPECT_NEAR(screen.x, 100, 0.05f);
            EXPECT_NEAR(screen.y, 1800, 0.05f);
        }
    }
}

TEST_F(CameraTest, PerspectiveNearPlaneIsNeverZeroOrNegative) {
    Camera& camera = AddCamera("Lens");
    camera.nearClipPlane = -3;
    const Ray ray = camera.ScreenPointToRay(Vector2(540, 960));
    // The camera sits unrotated at the origin, so the z of the ray's origin is the near distance
    // in use: the lower limit instead of the -3 that was set.
    EXPECT_NEAR(ray.origin.z, Camera::kMinPerspectiveNear, 1e-6f);
    const Matrix4 p = camera.ProjectionMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
}

TEST_F(CameraTest, MainIsTheFirstRunningCameraTaggedMainCamera) {
    // Created before the others but without the tag, so it shows that order alone does not make a
    // camera the main one.
    Camera& ui = AddCamera("UI Camera", "Untagged");
    Camera& first = AddCamera("First");
    Camera& second = AddCamera("Second");
    EXPECT_EQ(Camera::Main(), nullptr) << "nothing is enabled before the scene starts";
    engine.scene().Activate();

    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    first.SetEnabled(true);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);
    first.gameObject().tag = "Untagged";
    EXPECT_EQ(Camera::Main(), nullptr) << "the tag is read at the query";
    ui.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), &ui);
    engine.scene().Destroy(ui.gameObject());
    // Destroy only marks the object; flushing removes it. The first camera has lost its tag and
    // the second is inactive, so no candidate is left.
    engine.scene().FlushDestroyed();
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, MainBelongsToItsOwnEngine) {
    AddCamera("Cam");
    engine.scene().Activate();
    ASSERT_NE(Camera::Main(engine), nullptr);
    // Main without an argument asks the current engine, which is now this empty one, while asking
    // for the first engine by name still finds its camera.
    Engine other;  // becomes the current engine
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main(other), nullptr);
    EXPECT_NE(Camera::Main(engine), nullptr);
}

TEST_F(CameraTest, ScriptedTapsFindWorldObjectsThroughTheMainCamera) {
    Camera& camera = AddCamera("Cam");
    // Looking along +z from z = -10, the camera has the first object 10 units ahead, the second 10
    // units behind it and the third far outside the right edge.
    camera.transform().SetPosition({0, 0, -10});
    GameObject& ahead = engine.scene().CreateObject("Ahead");
    ahead.transform().SetPosition({1, 2, 0});
    GameObject& behind = engine.scene().CreateObject("Behind");
    behind.transform().SetPosition({0, 0, -20});
    GameObject& aside = engine.scene().CreateObject("Aside");
    aside.transform().SetPosition({100, 0, 0});

    EXPECT_FALSE(ScreenLocator::Find(ScreenLocator::Kind::WorldObject, engine, ahead))
        << "no main camera yet";
    engine.scene().Activate();
    const auto point = ScreenLocator::Find(ScreenLocator::Kind::WorldObject, engine, ahead);
    ASSERT_TRUE(point);
    const Vector3 expected = camera.WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR(point->x, expected.x, 1e-3f);
    EXPECT_NEAR(point->y, expected.y, 1e-3f);
    // The object lies one unit to the right, so its point must be right of the centre. This rules
    // out that both calls merely agree on the middle of the screen.
    EXPECT_GT(point->x, 540);
    EXPECT_FALSE(ScreenLocator::Find(ScreenLocator::Kind::WorldObject, engine, behind));
    EXPECT_FALSE(ScreenLocator::Find(ScreenLocator::Kind::WorldObject, engine, aside));
}

}  // namespace
}  // namespace engine
