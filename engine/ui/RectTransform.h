#pragma once
#include <array>
#include <optional>
#include <string>

#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// The rectangle layout of an interface element. The object's Transform stays its pose; this
// component works out the element's rect from its parent's rect and writes the Transform's local
// x and y so that the element sits where its anchors say.
//
// The model, in the parent's local space (whose origin is the parent's pivot):
// - the anchor points are the parent rect's corners blended by anchorMin and anchorMax;
// - the rect's size is the anchors' span plus sizeDelta (so with anchors together it is sizeDelta);
// - the element's pivot sits at anchoredPosition from the anchor reference point (the anchors'
//   corners blended by the pivot), and that is the Transform's local x, y; local z is the
//   anchored position's z.
// - rect() is in the element's own local space, origin at its pivot.
//
// The Transform is the truth for where the element is: code may move it directly (the pool
// places clones by world position, tweens move and scale them) and anchoredPosition reads the move
// back. What the layout keeps is the anchored position: when a parent's rect changes (its size,
// anchors or pivot, or the screen under a canvas) the element moves with its anchors. Re-parenting
// keeps the Transform's pose, and the anchored position is then measured in the new parent.
// Setters take effect at once, the element's descendants included; a screen change takes effect
// at the next Canvas::Refresh (every frame, and before every hit test).
//
// In scene files an element gives "anchoredPosition"; it is applied once the whole file is built,
// after the object's plain "position", which it overrides.
class RectTransform : public Component {
  public:
    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetPivot(Vector2 value);
    void SetSizeDelta(Vector2 value);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 value);

    // Sets the rect's width or height to `size`, whatever the anchors, by changing sizeDelta.
    void SetWidth(float size);
    void SetHeight(float size);
    // Anchors, size and anchored position at once, with one layout pass (grid layouts use it).
    void Place(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition);

    // In the element's own local space, origin at its pivot.
    Rect rect() const;
    // The rect's corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners() const;

    // The nearest enclosing canvas and the root canvas above it (nullptr outside any canvas).
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // Screen-pixel views of the element through its root canvas (nullopt outside a canvas or out
    // of the camera's view). ScreenRect is the bounding box of the four corners.
    std::optional<Rect> ScreenRect() const;
    std::optional<Vector2> ScreenCenter() const;
    // The pivot's screen point.
    std::optional<Vector2> ScreenPosition() const;
    // The point of this element's plane under a screen point, in its own local space.
    std::optional<Vector2> ScreenPointToLocalPoint(Vector2 screen) const;
    // The anchored position that would put this element's pivot under a screen point, measured in
    // its current parent; nullopt for an element without a parent.
    std::optional<Vector2> ScreenPointToAnchoredPosition(Vector2 screen) const;

    // Brings this element's ancestors, itself and its descendants in line with their anchors now.
    void Layout();

    // The object's rect transform, or nullptr: GetComponent's answer, found by exact type (nothing
    // derives from this class), as the layout asks it of every element it passes.
    static RectTransform* On(const GameObject& object);

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin_);
        t.Field("anchorMax", &RectTransform::anchorMax_);
        t.Field("pivot", &RectTransform::pivot_);
        t.Field("sizeDelta", &RectTransform::sizeDelta_);
        // Last, so that a clone copies it with the anchors and size already in place.
        FieldInfo anchored;
        anchored.name = "anchoredPosition";
        // A file is read children first and components in any order, so the parents' rects are
        // complete only once the whole file is built.
        anchored.read = [](void* self, const Json& j, const std::string& p, ReadContext& ctx) {
            Vector2 value;
            FieldCodec<Vector2>::Read(value, j, p, ctx);
            S* element = static_cast<S*>(self);
            ctx.Defer(p, [element, value] {
                element->SetAnchoredPosition(value);
                return std::string();
            });
        };
        anchored.write = [](const void* self) {
            return FieldCodec<Vector2>::Write(static_cast<const S*>(self)->anchoredPosition());
        };
        anchored.copy = [](void* dst, const void* src) {
            static_cast<S*>(dst)->SetAnchoredPosition(static_cast<const S*>(src)->anchoredPosition());
        };
        t.fields().push_back(std::move(anchored));
    }

  private:
    friend class Canvas;
    friend class UiEvents;

    Rect ParentRect() const;
    // The rect, and the anchor reference point in the parent's local space, for a parent rect;
    // the tree walks hand each level's rect down instead of asking up the chain.
    Rect RectWithin(const Rect& parent) const;
    Vector2 ReferenceWithin(const Rect& parent) const;
    Vector2 ComputeReference() const { return ReferenceWithin(ParentRect()); }
    // The reference the Transform's local position is measured from right now.
    Vector2 CurrentReference() const;
    // A screen-space root canvas on this object, which places the object itself.
    Canvas* DrivingCanvas() const;
    // Moves the Transform to keep the anchored position when the anchors' reference moved.
    void SyncSelf() { SyncWithin(ParentRect()); }
    void SyncWithin(const Rect& parent);
    void SyncChain() { SyncFrom(transform()); }
    // The rect transforms from the root down to `t`, in that order.
    static void SyncFrom(Transform& t);
    void SyncDescendants();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};

    // The reference point the local position was last measured from, and in which parent.
    // The canvas on this object, looked up again only when the object's components change.
    mutable size_t canvasScanned_ = size_t(-1);
    mutable Ref<Canvas> ownCanvas_;

    bool synced_ = false;
    Vector2 reference_{0, 0};
    Ref<Transform> referenceParent_;
};

}  // namespace engine
