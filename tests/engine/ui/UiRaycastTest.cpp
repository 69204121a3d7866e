/*
 * Checks which graphic a screen point hits, and that the answer agrees with where elements are
 * drawn. The first tests share three overlapping images and vary one thing at a time: order,
 * visibility, scale, rotation, canvas order and pointer input. The later ones build canvases seen
 * through a camera and compare their screen positions with worked-out pixels. A frame is run after
 * building a tree or feeding input, while changes to flags, scale or activity are queried straight
 * away.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::uitest {
namespace {

// Three overlapping images on an overlay canvas, centred on the screen centre (540, 960):
// Back (400 x 400) with its child Inner (offset to the right), then the later sibling Front (100 x 100).
class UiRaycastTest : public UiTest {
  public:  // the case tables reach in
    UiRaycastTest() {
        canvas = &MakeCanvas("Canvas");
        back = &MakeImage("Back", *canvas, {0, 0}, {400, 400});
        inner = &MakeImage("Inner", *back, {50, 0}, {150, 150});
        front = &MakeImage("Front", *canvas, {0, 0}, {100, 100});
        Step();
    }

    // Along y = 960 Back spans x 340 to 740, Inner 515 to 665 and Front 490 to 590. So 540 lies in
    // all of them, 640 is past Front but still in Inner, and 380 is left of both.
    static constexpr Vector2 kCentre{540, 960};     // all three
    static constexpr Vector2 kInnerOnly{640, 960};  // Back and Inner
    static constexpr Vector2 kBackOnly{380, 960};
    static constexpr Vector2 kOutside{100, 100};

    // Borrowed pointers into the engine's scene, filled by the constructor; the fixture never
    // deletes them.
    Canvas* canvas = nullptr;
    Image* back = nullptr;
    Image* inner = nullptr;
    Image* front = nullptr;
};

// Later siblings cover earlier ones and children cover their parent, so the order from the bottom
// is Back, Inner, Front. RaycastAll lists the hits from the top down.
TEST_F(UiRaycastTest, TopMostIsTheLastInHierarchyOrder) {
    EXPECT_EQ(ui().Raycast(kCentre), front);
    EXPECT_EQ(ui().Raycast(kInnerOnly), inner);
    EXPECT_EQ(ui().Raycast(kBackOnly), back);
    EXPECT_EQ(ui().Raycast(kOutside), nullptr);
    EXPECT_EQ(ui().RaycastAll(kCentre), (std::vector<Graphic*>{front, inner, back}));
}

// Each row switches something off and names what the centre point should then hit. With Front
// gone, the hit falls through to Inner, the next one down.
TEST_F(UiRaycastTest, SkipsWhatCannotBeHit) {
    struct Case {
        const char* name;
        void (*change)(UiRaycastTest&);
        Graphic* (*expected)(UiRaycastTest&);
    };
    const Case cases[] = {
        {"not a raycast target", [](UiRaycastTest& t) { t.front->raycastTarget = false; },
         [](UiRaycastTest& t) -> Graphic* { return t.inner; }},
        {"inactive object", [](UiRaycastTest& t) { t.front->gameObject().SetActive(false); },
         [](UiRaycastTest& t) -> Graphic* { return t.inner; }},
        {"disabled image", [](UiRaycastTest& t) { t.front->SetEnabled(false); },
         [](UiRaycastTest& t) -> Graphic* { return t.inner; }},
        {"scaled to nothing",
         [](UiRaycastTest& t) {
             // A zero scale leaves Front no area, though it stays active, enabled and a target.
             t.front->transform().SetLocalScale({0, 0, 0});
         },
         [](UiRaycastTest& t) -> Graphic* { return t.inner; }},
        {"inactive parent hides the child", [](UiRaycastTest& t) { t.back->gameObject().SetActive(false); },
         [](UiRaycastTest& t) -> Graphic* { return t.front; }},
        {"parent not a target, child still is",
         [](UiRaycastTest& t) {
             // Front has to be out of the way first, or it would take the hit and hide the result
             // for Inner. Back's own flag then shows that being a target is not inherited by
             // children.
             t.front->raycastTarget = false;
             t.back->raycastTarget = false;
         },
         [](UiRaycastTest& t) -> Graphic* { return t.inner; }},
        {"canvas disabled", [](UiRaycastTest& t) { t.canvas->SetEnabled(false); },
         [](UiRaycastTest&) -> Graphic* { return nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        // No frame runs between the change and the query, so the raycast has to see the new state
        // at once.
        EXPECT_EQ(ui().Raycast(kCentre), c.expected(*this));
        // Back to the starting state for the next case.
        for (Image* image : {back, inner, front}) {
            // Every switch is reset on every image, not just the one the row changed, so that rows
            // stay independent of their order.
            image->raycastTarget = true;
            image->SetEnabled(true);
            image->gameObject().SetActive(true);
            image->transform().SetLocalScale({1, 1, 1});
        }
        canvas->SetEnabled(true);
    }
}

TEST_F(UiRaycastTest, ScaledElementsAreHitWhereTheyAreDrawn) {
    front->transform().SetLocalScale({3, 3, 1});  // 300 x 300 now
    // Scaled, Front reaches 150 from the centre, to x = 690; unscaled it would end at 590 and miss
    // this point.
    EXPECT_EQ(ui().Raycast({680, 960}), front);
    front->transform().SetLocalEulerAngles({0, 0, 45});
    // Turned by 45 degrees, the square's corner lies about 212 from the centre along x (150 times
    // the root of 2), so 200 is inside.
    EXPECT_EQ(ui().Raycast({540 + 200, 960}), front);       // along the diagonal of the turned square
    // The turned square holds points whose x and y offsets add up to at most about 212. Here they
    // add up to 280, so Front is missed, while Back still reaches 200 each way. Inner ends at y =
    // 1035, below this point.
    EXPECT_EQ(ui().Raycast({540 + 140, 960 + 140}), back);  // a corner it turned away from
}

TEST_F(UiRaycastTest, CanvasOrderDecidesBetweenCanvases) {
    Canvas& later = MakeCanvas("Later");
    // Covers the whole screen, so it competes with the first canvas at every point tested.
    Image& cover = MakeImage("Cover", later, {0, 0}, {1080, 1920});
    Step();
    EXPECT_EQ(ui().Raycast(kCentre), &cover) << "equal sorting order: the later canvas is on top";

    canvas->sortingOrder = 1;
    EXPECT_EQ(ui().Raycast(kCentre), front) << "a higher sorting order is on top";
    // The higher canvas has nothing at this point, so the hit falls through to the lower one.
    EXPECT_EQ(ui().Raycast(kOutside), &cover);
}

TEST_F(UiRaycastTest, PointerOverUiAnswersForTheTouchAndTheMouse) {
    Input& input = engine.input();
    EXPECT_FALSE(ui().IsPointerOverUI(0)) << "no touch";
    // Input fed between frames counts from the next frame on.
    input.PointerDown(kBackOnly);
    Step();
    EXPECT_TRUE(ui().IsPointerOverUI(0));
    // One PointerDown answers for both the mouse and finger 0.
    EXPECT_TRUE(ui().IsPointerOverUI(UiEvents::kMousePointer));
    EXPECT_FALSE(ui().IsPointerOverUI(1)) << "no such finger";
    input.PointerMove(kOutside);
    Step();
    EXPECT_FALSE(ui().IsPointerOverUI(0));
    // A second finger goes down over the images while finger 0 is outside them, so the answer has
    // to come from the finger asked about.
    input.TouchEvent({1, kCentre, TouchPhase::Began});
    Step();
    EXPECT_TRUE(ui().IsPointerOverUI(1));

    // Finger 1 is still down at the centre. Unlike fed input, the changed flags count without
    // another frame.
    front->raycastTarget = back->raycastTarget = inner->raycastTarget = false;
    EXPECT_FALSE(ui().IsPointerOverUI(1)) << "images that are not targets do not block";
}

// ---- canvases seen through a camera

struct CameraCase {
    // Becomes part of the test's name, so it must be unique and hold only characters that are
    // valid there.
    const char* name;
    bool orthographic;
};

class CameraCanvas : public UiTest, public ::testing::WithParamInterface<CameraCase> {
  protected:
    Camera& AddCamera(bool orthographic) {
        GameObject& object = engine.scene().CreateObject("UICamera");
        object.tag = "MainCamera";
        // Away from the origin on all axes, so a canvas that failed to follow the camera would
        // land in the wrong place.
        object.transform().SetPosition({3, -2, -50});
        Camera& camera = object.AddComponent<Camera>();
        camera.orthographic = orthographic;
        camera.orthographicSize = 5;
        camera.fieldOfView = 60;
        return camera;
    }
};

// Both lenses must give the same pixels. The screen is half the fixture's default size each way,
// and a canvas unit comes out as half a pixel. From the top right corner (540, 960), the offset
// {-100, -50} gives the centre (490, 935), and 200 x 100 units become 100 x 50 pixels.
TEST_P(CameraCanvas, CameraCanvasLandsWhereAnOverlayWould) {
    engine.SetScreen({540, 960});
    Camera& camera = AddCamera(GetParam().orthographic);
    Canvas& canvas = MakeCanvas("Canvas", RenderMode::ScreenSpaceCamera);
    canvas.worldCamera = &camera.gameObject();
    canvas.planeDistance = 10;
    RectTransform& corner =
        MakeElement("Corner", canvas, {-100, -50}, {200, 100}, {{1, 1}, {1, 1}, {0.5f, 0.5f}});
    Image& image = corner.gameObject().AddComponent<Image>();
    Step();

    EXPECT_EQ(canvas.eventCamera(), &camera);
    // The camera stands at z = -50 and the plane is 10 further along, at -40.
    EXPECT_NEAR(canvas.transform().position().z, -40, kEps) << "planeDistance in front of the camera";
    ExpectNear(*corner.ScreenCenter(), {490, 935}, 0.05f);
    ExpectNear(corner.ScreenRect()->size, {100, 50}, 0.05f);
    EXPECT_EQ(ui().Raycast({490, 935}), &image);
    // The element spans x 440 to 540, so this point is left of it.
    EXPECT_EQ(ui().Raycast({380, 935}), nullptr);
    // The way back: the pixel centre must return the anchored position the element was built with.
    ExpectNear(*corner.ScreenPointToAnchoredPosition({490, 935}), {-100, -50}, 0.1f);

    // Without its camera the canvas is an overlay.
    canvas.worldCamera = nullptr;
    Step();
    // As an overlay the canvas sits in pixel coordinates, at the middle of the 540 x 960 screen,
    // even though the tagged camera still exists.
    ExpectNear(Vector3(canvas.transform().position()), {270, 480, 0});
    ExpectNear(*corner.ScreenCenter(), {490, 935});
}

INSTANTIATE_TEST_SUITE_P(Lenses, CameraCanvas,
                         ::testing::Values(CameraCase{"Orthographic", true},
                                           CameraCase{"Perspective", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The world canvas is given no camera, so it depends on the one tagged MainCamera. Its size, place
// and scale are set by hand.
TEST_F(UiTest, WorldCanvasIsHitThroughTheMainCameraBelowOverlays) {
    GameObject& cameraObject = engine.scene().CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.orthographic = false;

    Canvas& world = MakeCanvas("WorldCanvas", RenderMode::WorldSpace);
    world.GetComponent<RectTransform>()->SetSizeDelta({400, 400});
    world.transform().SetPosition({0, 0, 10});
    world.transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // 4 x 4 units
    // 200 units at a scale of 0.01 make a sign 2 units wide, straight ahead of the camera.
    Image& sign = MakeImage("Sign", world, {0, 0}, {200, 200});
    Step();

    const Vector2 centre{540, 960};
    EXPECT_EQ(ui().Raycast(centre), &sign);
    ExpectNear(*sign.rectTransform()->ScreenCenter(), centre, 0.05f);

    // Its order of -5 is below the world canvas's 0, so it can only win if the render mode is
    // weighed before the order.
    Canvas& overlay = MakeCanvas("Overlay", RenderMode::ScreenSpaceOverlay, -5);
    Image& cover = MakeImage("Cover", overlay, {0, 0}, {100, 100});
    Step();
    EXPECT_EQ(ui().Raycast(centre), &cover) << "an overlay is above the world whatever the orders";

    // The cover goes too, or it would still be hit and hide that the sign no longer is.
    cover.gameObject().SetActive(false);
    cameraObject.SetActive(false);
    EXPECT_EQ(ui().Raycast(centre), nullptr) << "no camera sees the world canvas";
}

}  // namespace
}  // namespace engine::uitest
