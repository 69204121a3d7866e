/*
 * Finds which graphics lie under a screen point and turns touches into button clicks. Canvases
 * register here, are sorted top first on request, and are refreshed before each raycast so the hit
 * walk sees current positions. The walk gathers hits bottom first within a canvas, and the
 * raycasts read that list from its end. ProcessInput remembers in pressed_ which button a finger
 * went down on and compares it with the one under the finger at the end, running the listeners
 * only after all touches are handled.
 */
#include "engine/ui/UiEvents.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Sibling indices from the scene root down, for ordering canvases by their place in the hierarchy.
void HierarchyPlace(const GameObject& object, std::vector<int>& place) {
    // Pushed leaf to root, then reversed so that the vectors compare from the root down. An object
    // with place {0,1} sorts before its own child {0,1,0} and before its next sibling {0,2}.
    place.clear();
    for (const Transform* t = &object.transform(); t; t = t->parent()) place.push_back(t->GetSiblingIndex());
    std::reverse(place.begin(), place.end());
}

bool OverlayLike(const Canvas& canvas) {
    return canvas.renderMode != RenderMode::WorldSpace && !canvas.eventCamera();
}

Matrix4 LocalMatrix(const Transform& t) {
    // The same product as Transform::localToWorldMatrix, one level at a time.
    return glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Matrix4(1.0f), t.localScale());
}

}  // namespace

// Graphics under the line in drawing order (bottom first). Each level hands its world matrix and
// rect to its children, so the walk costs one step per object.
void UiEvents::CollectHits(const Canvas::ScreenLine& line, GameObject& object, const Matrix4& parentWorld,
                           const Rect& parentRect, std::vector<Graphic*>& hits) {
    if (!object.activeSelf()) return;
    const Matrix4 world = parentWorld * LocalMatrix(object.transform());
    const RectTransform* rect = nullptr;
    for (const auto& component : object.Components())
        if (typeid(*component) == typeid(RectTransform) && component->Alive()) {
            rect = static_cast<const RectTransform*>(component.get());
            break;
        }
    // Stays empty without a rect transform, the same parent rect that RectTransform::ParentRect
    // gives such children.
    Rect own;
    if (rect) {
        own = rect->RectWithin(parentRect);
        std::optional<Vector2> local;
        bool tested = false;
        for (const auto& component : object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (!graphic || !graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
            // The plane test runs once per object, and only if it has an eligible graphic. The
            // separate flag is needed because an empty local is also what a failed test gives.
            if (!tested) {
                local = Canvas::LocalPointOnPlane(line, world);
                tested = true;
            }
            if (local && own.Contains(*local)) hits.push_back(graphic);
        }
    }
    const auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        CollectHits(line, children[i]->gameObject(), world, own, hits);
}

std::vector<Graphic*> UiEvents::HitsIn(Canvas& canvas, Vector2 screen) {
    std::vector<Graphic*> hits;
    const auto line = canvas.LineThrough(screen);
    if (!line) return hits;
    const Transform& root = canvas.transform();
    // CollectHits multiplies in the canvas's own local matrix, so it starts from the matrix and
    // rect above the canvas; the canvas's own would be applied twice.
    const Matrix4 above = root.parent() ? root.parent()->localToWorldMatrix() : Matrix4(1.0f);
    const auto* rect = canvas.GetComponent<RectTransform>();
    CollectHits(*line, canvas.gameObject(), above, rect ? rect->ParentRect() : Rect{}, hits);
    return hits;
}

UiEvents::UiEvents(Engine& engine) : engine_(&engine) {}

void UiEvents::AddCanvas(Canvas& canvas) {
    // Dropping an existing entry first keeps each canvas listed once; references that have gone
    // empty are cleared on the way.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
    canvases_.emplace_back(&canvas);
}

void UiEvents::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

const std::vector<Canvas*>& UiEvents::CanvasesTopFirst() {
    std::size_t count = 0;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        if (count == placed_.size()) placed_.emplace_back();
        Placed& entry = placed_[count++];
        entry.canvas = canvas;
        entry.overlay = OverlayLike(*canvas);
        HierarchyPlace(canvas->gameObject(), entry.place);
    }
    // placed_ never shrinks, so entries past count are left over from a call with more canvases;
    // sorting and copying stop at end.
    const auto end = placed_.begin() + static_cast<std::ptrdiff_t>(count);
    std::sort(placed_.begin(), end, [](const Placed& a, const Placed& b) {
        if (a.overlay != b.overlay) return a.overlay;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder > b.canvas->sortingOrder;
        return a.place > b.place;
    });
    topFirst_.clear();
    for (auto it = placed_.begin(); it != end; ++it) topFirst_.push_back(it->canvas);
    return topFirst_;
}

void UiEvents::RefreshLayout() {
    // Refresh runs while topFirst_ is being iterated, so it must not lead back to
    // CanvasesTopFirst, which rebuilds that vector.
    for (Canvas* canvas : CanvasesTopFirst()) canvas->Refresh();
}

std::vector<Graphic*> UiEvents::RaycastAll(Vector2 screen) {
    RefreshLayout();
    std::vector<Graphic*> all;
    for (Canvas* canvas : CanvasesTopFirst()) {
        const std::vector<Graphic*> hits = HitsIn(*canvas, screen);
        all.insert(all.end(), hits.rbegin(), hits.rend());
    }
    return all;
}

Graphic* UiEvents::Raycast(Vector2 screen) {
    RefreshLayout();
    for (Canvas* canvas : CanvasesTopFirst()) {
        const std::vector<Graphic*> hits = HitsIn(*canvas, screen);
        if (!hits.empty()) return hits.back();
    }
    return nullptr;
}

bool UiEvents::IsPointerOverUI(int pointerId) {
    const Input& input = engine_->input();
    if (pointerId == kMousePointer) return Raycast(input.mousePosition()) != nullptr;
    for (const Touch& touch : input.touches())
        if (touch.fingerId == pointerId) return Raycast(touch.position) != nullptr;
    return false;
}

// A button that is enabled but not interactable still takes the hit, so the press does not pass to
// a button further up; ProcessInput checks interactability.
Button* UiEvents::ButtonAt(Vector2 screen) {
    Graphic* hit = Raycast(screen);
    if (!hit) return nullptr;
    // The press goes to the nearest enabled button at or above what was hit, as a label on a
    // button presses the button.
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        for (Button* button : t->gameObject().GetComponents<Button>())
            if (button->IsActiveAndEnabled()) return button;
    return nullptr;
}

void UiEvents::ProcessInput() {
    const long long frame = engine_->time().frameCount;
    if (processedFrame_ == frame) return;
    // Set before the work, so a listener that calls ProcessInput again returns at once.
    processedFrame_ = frame;

    const std::vector<Touch> touches = engine_->input().touches();
    std::vector<Ref<Button>> clicks;
    for (const Touch& touch : touches) {
        switch (touch.phase) {
            case TouchPhase::Began:
                // Stored even when null: an empty entry means the touch began over no button,
                // while no entry at all means its beginning was not seen.
                pressed_[touch.fingerId] = ButtonAt(touch.position);
                break;
            case TouchPhase::Ended: {
                Ref<Button> pressed;
                if (auto it = pressed_.find(touch.fingerId); it != pressed_.end()) {
                    pressed = it->second;
                    pressed_.erase(it);
                } else {
                    pressed = ButtonAt(touch.position);  // began and ended between two frames
                }
                Button* released = ButtonAt(touch.position);
                // pressed is tested first because two nulls would compare equal and released would
                // then be dereferenced.
                if (pressed && released == pressed.get() && released->IsInteractable())
                    clicks.emplace_back(released);
                break;
            }
            case TouchPhase::Canceled:
                pressed_.erase(touch.fingerId);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
    }
    // A finger that left without an end of its own presses nothing any more.
    std::erase_if(pressed_, [&](const auto& entry) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.fingerId == entry.first; });
    });
    // An earlier listener may have destroyed or disabled a later button, so each is checked again
    // just before it runs.
    for (const Ref<Button>& button : clicks)
        if (button && button->IsInteractable()) button->Invoke();
}

void UiEvents::BeginFrame() {
    ProcessInput();
}

void UiEvents::Render() {
    RefreshLayout();
}

}  // namespace engine
