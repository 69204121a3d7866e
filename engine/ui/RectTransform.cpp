/*
 * Turns anchors, pivot and size delta into a rect, and keeps an element's local x and y at a
 * constant offset from its anchor reference point. Rects are not stored: they are worked out on
 * demand by walking up the parents. What is stored is the reference last applied and the parent it
 * belongs to; a sync shifts the Transform by the change in that reference. Setters for anchors,
 * pivot and size store the value, then sync ancestors, the element and its descendants in that
 * order.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

RA_COMPONENT(RectTransform);

// The component count is the cache key, so the lookup repeats only when the count differs from the
// last one seen; the initial size_t(-1) forces the first lookup. drivesOwnPose() is asked afresh
// on each call.
Canvas* RectTransform::DrivingCanvas() const {
    // Asked for every element at every refresh; the answer is almost always "none".
    const size_t components = gameObject().Components().size();
    if (canvasScanned_ != components) {
        ownCanvas_ = GetComponent<Canvas>();
        canvasScanned_ = components;
    }
    Canvas* canvas = ownCanvas_.get();
    return canvas && canvas->drivesOwnPose() ? canvas : nullptr;
}

RectTransform* RectTransform::On(const GameObject& object) {
    for (const auto& component : object.Components())
        if (typeid(*component) == typeid(RectTransform) && component->Alive())
            return static_cast<RectTransform*>(component.get());
    return nullptr;
}

// Calls rect() on the parent, which calls back here, until a missing parent or one without a rect
// transform yields an empty Rect.
Rect RectTransform::ParentRect() const {
    const Transform* parent = transform().parent();
    if (!parent) return {};
    const auto* rect = On(parent->gameObject());
    return rect ? rect->rect() : Rect{};
}

Rect RectTransform::rect() const {
    return RectWithin(ParentRect());
}

Rect RectTransform::RectWithin(const Rect& parent) const {
    const Canvas* canvas = DrivingCanvas();
    // For a 200 x 100 parent, anchors (0,0) and (1,1), sizeDelta (-20,-10) and a centred pivot,
    // the size is 180 x 90 and min is (-90,-45).
    const Vector2 size = canvas ? canvas->size() : (anchorMax_ - anchorMin_) * parent.size + sizeDelta_;
    return {-pivot_ * size, size};
}

Vector2 RectTransform::ReferenceWithin(const Rect& parent) const {
    const Vector2 low = parent.min + anchorMin_ * parent.size;
    const Vector2 high = parent.min + anchorMax_ * parent.size;
    return low + (high - low) * pivot_;
}

// Prefers the stored reference because the local position was last set against it. If the parent
// has grown but no sync has run, so that the reference would now be 150 instead of 100, an element
// at local x 110 still reads as 10 and not -40.
Vector2 RectTransform::CurrentReference() const {
    // Until the first layout, or after a re-parent, the Transform's place is taken as it stands.
    if (synced_ && referenceParent_.get() == transform().parent()) return reference_;
    return ComputeReference();
}

void RectTransform::SyncWithin(const Rect& parentRect) {
    if (Canvas* canvas = DrivingCanvas()) {
        canvas->ApplyPose();
        return;
    }
    Transform* parent = transform().parent();
    const Vector2 reference = ReferenceWithin(parentRect);
    // A top-right anchored child of a centred parent 200 wide has reference x 100; widening the
    // parent to 300 makes it 150, and local x grows by 50. On the first sync or under a new parent
    // there is no comparable old reference, so the pose stays and only the baseline below is
    // renewed.
    if (synced_ && referenceParent_.get() == parent && reference != reference_) {
        Vector3 local = transform().localPosition();
        local.x += reference.x - reference_.x;
        local.y += reference.y - reference_.y;
        transform().SetLocalPosition(local);
    }
    reference_ = reference;
    referenceParent_ = parent;
    synced_ = true;
}

void RectTransform::SyncFrom(Transform& t) {
    // Recursion rather than a list: tweens move elements every frame, and a frame allocates nothing.
    if (Transform* parent = t.parent()) SyncFrom(*parent);
    if (RectTransform* rect = On(t.gameObject())) rect->SyncSelf();
}

void RectTransform::SyncDescendants() {
    // A child without a rect transform measures its own children from an empty rect, which no
    // change up here can move.
    for (Transform* child : transform().children())
        if (auto* rect = On(child->gameObject())) {
            rect->SyncSelf();
            rect->SyncDescendants();
        }
}

void RectTransform::Layout() {
    SyncChain();
    SyncDescendants();
}

void RectTransform::SetAnchorMin(Vector2 value) {
    anchorMin_ = value;
    Layout();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    anchorMax_ = value;
    Layout();
}

void RectTransform::SetPivot(Vector2 value) {
    pivot_ = value;
    Layout();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    sizeDelta_ = value;
    Layout();
}

void RectTransform::SetWidth(float size) {
    // With a parent 400 wide and anchors at 0.25 and 0.75, a width of 300 stores 300 - 0.5 * 400 =
    // 100.
    sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * ParentRect().size.x;
    Layout();
}

void RectTransform::SetHeight(float size) {
    sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * ParentRect().size.y;
    Layout();
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& local = transform().localPosition();
    if (DrivingCanvas()) return {local.x, local.y};
    return Vector2(local.x, local.y) - CurrentReference();
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 anchored = anchoredPosition();
    return {anchored.x, anchored.y, transform().localPosition().z};
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    // Must come first: it refreshes reference_, which the new position is added to. Descendants
    // need no sync, since moving an element leaves its rect unchanged.
    SyncChain();
    if (DrivingCanvas()) return;  // the canvas places itself
    Vector3 local = transform().localPosition();
    local.x = value.x + reference_.x;
    local.y = value.y + reference_.y;
    transform().SetLocalPosition(local);
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
    SetAnchoredPosition({value.x, value.y});
    if (DrivingCanvas()) return;
    Vector3 local = transform().localPosition();
    local.z = value.z;
    transform().SetLocalPosition(local);
}

void RectTransform::Place(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    sizeDelta_ = sizeDelta;
    SetAnchoredPosition(anchoredPosition);
    // The size may have changed here, which SetAnchoredPosition does not pass down.
    SyncDescendants();
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.min.x, r.min.y, 0}), t.TransformPoint({r.min.x, r.max().y, 0}),
            t.TransformPoint({r.max().x, r.max().y, 0}), t.TransformPoint({r.max().x, r.min.y, 0})};
}

Canvas* RectTransform::canvas() const {
    return Canvas::Of(gameObject());
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* nearest = canvas();
    return nearest ? &nearest->rootCanvas() : nullptr;
}

std::optional<Rect> RectTransform::ScreenRect() const {
    const Canvas* root = rootCanvas();
    if (!root) return std::nullopt;
    Vector2 low{0, 0}, high{0, 0};
    bool first = true;
    for (const Vector3& corner : WorldCorners()) {
        const auto point = root->WorldToScreen(corner);
        if (!point) return std::nullopt;
        // The first corner seeds both bounds; otherwise the initial (0,0) would stretch the box to
        // the screen origin.
        low = first ? *point : glm::min(low, *point);
        high = first ? *point : glm::max(high, *point);
        first = false;
    }
    return Rect{low, high - low};
}

std::optional<Vector2> RectTransform::ScreenCenter() const {
    const Canvas* root = rootCanvas();
    if (!root) return std::nullopt;
    const Vector2 center = rect().center();
    return root->WorldToScreen(transform().TransformPoint({center.x, center.y, 0}));
}

std::optional<Vector2> RectTransform::ScreenPosition() const {
    const Canvas* root = rootCanvas();
    if (!root) return std::nullopt;
    return root->WorldToScreen(transform().position());
}

std::optional<Vector2> RectTransform::ScreenPointToLocalPoint(Vector2 screen) const {
    const Canvas* root = rootCanvas();
    if (!root) return std::nullopt;
    return root->ScreenToLocal(screen, transform());
}

std::optional<Vector2> RectTransform::ScreenPointToAnchoredPosition(Vector2 screen) const {
    const Transform* parent = transform().parent();
    const Canvas* root = rootCanvas();
    if (!parent || !root) return std::nullopt;
    const auto local = root->ScreenToLocal(screen, *parent);
    if (!local) return std::nullopt;
    return *local - ComputeReference();
}

}  // namespace engine
