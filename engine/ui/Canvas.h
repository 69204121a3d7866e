#pragma once
// The interface. What lives where: Canvas (the root and its scaling), RectTransform (anchors and
// rects), Graphic with Image and Text (what is drawn and hit), Button, GridLayoutGroup, and
// UiEvents (hit tests and clicks). The rule: lay elements out in reference units (1080 x 1920);
// the canvas scales them to the screen, and only raycast targets stop a tap reaching the game.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;
class Scene;
class RectTransform;
class GridLayoutGroup;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

template <>
struct EnumNames<RenderMode> {
    static constexpr const char* const names[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
    static constexpr int count = 3;
};

// The root of a piece of interface.
//
// Screen-space canvases lay out a reference layout (1080 x 1920 unless the scene says otherwise)
// on Engine::screen(): the scale factor is blended between "match the width" (matchWidthOrHeight
// 0, the default: a taller screen gets more room at the top and bottom) and "match the height"
// (1), on a logarithmic scale, and the canvas rect is the screen size divided by that factor.
// - ScreenSpaceOverlay: the canvas object is placed so that world units are screen pixels
//   (origin bottom-left) and its rect covers the screen; it draws above every other canvas.
// - ScreenSpaceCamera: the canvas stands planeDistance in front of the camera on `worldCamera`
//   and fills its view; without a camera there it behaves as an overlay.
// - WorldSpace: an ordinary object in the world whose rect is its own size; taps reach it through
//   the camera on `worldCamera`, or the main camera when that is empty.
// Only a root canvas (no canvas above it) places itself; a nested one is laid out as an element of
// the enclosing canvas, and only the root's render mode and sorting order count.
class Canvas : public Behaviour {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Canvases with a higher order draw on top and are hit first.
    int sortingOrder = 0;
    Ref<GameObject> worldCamera;
    float planeDistance = 100;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    // Screen pixels per canvas unit; 1 in world space.
    float scaleFactor() const;
    // The canvas rect's size in canvas units.
    Vector2 size() const;
    bool isRootCanvas() const;
    Canvas& rootCanvas();
    const Canvas& rootCanvas() const;
    // Whether this canvas places its own object over the screen (a screen-space root).
    bool drivesOwnPose() const;
    // The camera that sees this canvas, or nullptr for an overlay (world units are pixels then).
    Camera* eventCamera() const;
    // The root's rect transform, added when the scene gave none.
    RectTransform& rectTransform();

    // Screen pixel of a world point as this canvas sees it; nullopt when it is behind the camera
    // or there is no camera for a world-space canvas.
    std::optional<Vector2> WorldToScreen(const Vector3& world) const;
    // Where the screen point meets the z = 0 plane of `plane` (an element of this canvas), in that
    // element's local coordinates; nullopt when the plane is edge-on, behind the camera or collapsed.
    std::optional<Vector2> ScreenToLocal(Vector2 screen, const Transform& plane) const;

    // The line along which a screen point looks into this canvas (one way from a camera, both
    // ways for an overlay); nullopt when no camera sees a world-space canvas.
    struct ScreenLine {
        Vector3 origin;
        Vector3 direction;
        bool bothWays = false;
    };
    std::optional<ScreenLine> LineThrough(Vector2 screen) const;
    // Where the line meets the z = 0 plane of a local space, in that space's x and y.
    static std::optional<Vector2> LocalPointOnPlane(const ScreenLine& line, const Matrix4& localToWorld);

    // Places a screen-space root over the screen, then brings every rect transform beneath it in
    // line with its anchors and runs the grid layouts. The walk over the tree happens only when
    // something it reads changed since the last one: the tree under the root (children or
    // components added, removed or moved, see LayoutChanged) or the root's own rect (the screen,
    // the scaling, the render mode). Setters of rect transforms lay out what they change at once,
    // and moves of the Transform are the element's own business, so neither needs the walk. The
    // grids are arranged every time: their settings are plain fields and code may move a cell.
    void Refresh();
    // How many walks over the tree this canvas made as a root; a refresh with nothing changed
    // adds none.
    int layoutPasses() const { return layoutPasses_; }
    // Marks every canvas at or above the object for a walk, and to be placed again, at its next
    // refresh. The scene calls it for every change of children or components.
    static void LayoutChanged(GameObject& object);

    // The first canvas of a render mode on an active object, in hierarchy order (depth first, in
    // child order), already placed; nullptr when there is none.
    static Canvas* FindFirst(Scene& scene, RenderMode mode);
    // The nearest canvas at or above the object, or nullptr.
    static Canvas* Of(const GameObject& object);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("renderMode", &Canvas::renderMode);
        t.Field("sortingOrder", &Canvas::sortingOrder);
        t.Field("worldCamera", &Canvas::worldCamera);
        t.Field("planeDistance", &Canvas::planeDistance);
        t.Field("referenceResolution", &Canvas::referenceResolution);
        t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    }

  private:
    friend class RectTransform;
    void RefreshTree(GameObject& object, const Rect& parentRect);
    // Does nothing when nothing it reads changed since it last placed the canvas (see Posed).
    void ApplyPose();
    // The camera of a camera canvas that has one.
    Camera* screenCamera() const;

    // What ApplyPose read, and the Transform and size it left: the Transform's world version
    // covers its own values and everything above it.
    struct Posed {
        int screenWidth = 0;
        int screenHeight = 0;
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        Vector2 referenceResolution{0, 0};
        float matchWidthOrHeight = 0;
        float planeDistance = 0;
        Vector2 pivot{0, 0};
        Vector2 sizeDelta{0, 0};
        uint32_t version = 0;
        Ref<Camera> camera;
        uint32_t cameraVersion = 0;
        bool orthographic = false;
        float orthographicSize = 0;
        float fieldOfView = 0;
        bool placed = false;
        bool operator==(const Posed&) const = default;
    };
    Posed SeenForPose() const;
    // What the walk reads of the root itself: whether it places itself, and its rect.
    struct LaidOut {
        bool drives = false;
        Rect parentRect;
        Rect rect;
        bool operator==(const LaidOut&) const = default;
    };
    LaidOut SeenForLayout() const;

    Posed posed_;
    LaidOut laidOut_;
    bool layoutDirty_ = true;
    int layoutPasses_ = 0;
    // The grids the last walk met, in its order, arranged again at every refresh without a walk.
    std::vector<Ref<GridLayoutGroup>> grids_;
};

}  // namespace engine
