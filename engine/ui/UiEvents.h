#pragma once
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

namespace engine {

class Engine;
class Graphic;
class Button;

// The interface's event system: hit tests against the canvases and pointer handling for buttons.
//
// Hit order: overlay canvases (and camera canvases without a camera) lie above the others; then a
// higher sortingOrder lies above a lower one, then a canvas later in the hierarchy above an
// earlier one; inside a canvas later objects in hierarchy order (children after their parent,
// later siblings after earlier ones) lie above earlier ones. A raycast target is a Graphic with
// raycastTarget on, enabled, on an active object, whose rect contains the point.
//
// Buttons: a touch that begins over a button (a hit whose object, or the nearest ancestor with an
// enabled Button, has one) presses it; when the touch ends over the same button and that button is
// interactable then, its listeners run. A touch that begins and ends between two frames counts as
// a press and a release at its last position. Touches are read once per frame by ProcessInput(),
// at the start of the frame, before any handler; "is this touch over the interface" is answered
// from the touch's current position, so it is right in any handler of the frame.
class UiEvents : public Subsystem {
  public:
    static constexpr int kMousePointer = -1;

    explicit UiEvents(Engine& engine);

    // The top-most raycast target under a screen point (pixels, origin bottom-left), or nullptr.
    Graphic* Raycast(Vector2 screen);
    // Every raycast target under the point, top-most first.
    std::vector<Graphic*> RaycastAll(Vector2 screen);
    // Whether the touch with this finger id (or the mouse, kMousePointer) is over a raycast target
    // now; false when there is no such touch.
    bool IsPointerOverUI(int pointerId = kMousePointer);
    // The button a hit at this point would press, or nullptr.
    Button* ButtonAt(Vector2 screen);

    // Reads this frame's touches: presses and clicks. Runs once per frame, whoever calls first.
    void ProcessInput();
    // Every active root canvas's Canvas::Refresh (the renderer calls it before drawing the interface).
    void RefreshLayout();

    // Canvases announce themselves while enabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // Active, enabled root canvases, top-most first. Valid until the next call.
    const std::vector<Canvas*>& CanvasesTopFirst();

    void BeginFrame() override;
    void Render() override;

  private:
    static void CollectHits(const Canvas::ScreenLine& line, GameObject& object, const Matrix4& parentWorld,
                            const Rect& parentRect, std::vector<Graphic*>& hits);
    static std::vector<Graphic*> HitsIn(Canvas& canvas, Vector2 screen);

    // A root canvas and what orders it; kept between calls with their buffers, so ordering the
    // canvases every frame allocates nothing.
    struct Placed {
        Canvas* canvas = nullptr;
        bool overlay = false;
        std::vector<int> place;  // sibling indices from the scene root down
    };

    Engine* engine_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Placed> placed_;
    std::vector<Canvas*> topFirst_;
    std::map<int, Ref<Button>> pressed_;  // finger id -> the button its touch began over (may be empty)
    long long processedFrame_ = -1;
};

}  // namespace engine
