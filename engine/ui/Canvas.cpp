#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"

namespace engine {

RA_COMPONENT(Canvas);

// Every rect transform beneath the canvas, hidden ones included (they must be in place when they
// are shown), parents before children; grids place their children before those are visited.
void Canvas::RefreshTree(GameObject& object, const Rect& parentRect) {
    // One look at the components (exact types: none of these classes is derived from) instead of
    // a search per kind.
    RectTransform* rect = nullptr;
    GridLayoutGroup* grid = nullptr;
    for (const auto& component : object.Components()) {
        const std::type_info& type = typeid(*component);
        if (type == typeid(RectTransform))
            rect = static_cast<RectTransform*>(component.get());
        else if (type == typeid(GridLayoutGroup))
            grid = static_cast<GridLayoutGroup*>(component.get());
        else if (type == typeid(Canvas) && component.get() != this)
            // Laid out as an element here: what it kept of its own walks as a root no longer holds.
            static_cast<Canvas*>(component.get())->layoutDirty_ = true;
    }
    Rect own;  // an object without a rect transform gives its children an empty rect
    if (rect && rect->Alive()) {
        rect->SyncWithin(parentRect);
        own = rect->RectWithin(parentRect);
    }
    if (grid && grid->Alive()) {
        grids_.emplace_back(grid);
        if (grid->IsActiveAndEnabled()) grid->Arrange();
    }
    const auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i) RefreshTree(children[i]->gameObject(), own);
}

void Canvas::LayoutChanged(GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().Components())
            if (typeid(*component) == typeid(Canvas)) {
                auto* canvas = static_cast<Canvas*>(component.get());
                canvas->layoutDirty_ = true;
                canvas->posed_.placed = false;  // rare enough to place it again as well
            }
}

float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    if (root.renderMode == RenderMode::WorldSpace) return 1;
    const ScreenSize screen = scene().engine().screen();
    const Vector2 reference = root.referenceResolution;
    if (screen.width <= 0 || screen.height <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    const float byWidth = std::log2(float(screen.width) / reference.x);
    const float byHeight = std::log2(float(screen.height) / reference.y);
    const float match = std::clamp(root.matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

Vector2 Canvas::size() const {
    if (drivesOwnPose()) {
        const ScreenSize screen = scene().engine().screen();
        return Vector2(float(screen.width), float(screen.height)) / scaleFactor();
    }
    const auto* rect = GetComponent<RectTransform>();
    return rect ? rect->rect().size : Vector2(0, 0);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<Canvas>()) root = canvas;
    return *root;
}

Canvas& Canvas::rootCanvas() {
    return const_cast<Canvas&>(std::as_const(*this).rootCanvas());
}

bool Canvas::drivesOwnPose() const {
    return renderMode != RenderMode::WorldSpace && isRootCanvas();
}

Camera* Canvas::screenCamera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera || !worldCamera) return nullptr;
    return worldCamera->GetComponent<Camera>();
}

Camera* Canvas::eventCamera() const {
    switch (renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return screenCamera();
        case RenderMode::WorldSpace:
            if (worldCamera)
                if (auto* camera = worldCamera->GetComponent<Camera>()) return camera;
            return Camera::Main(scene().engine());
    }
    return nullptr;
}

RectTransform& Canvas::rectTransform() {
    if (auto* rect = GetComponent<RectTransform>()) return *rect;
    return gameObject().AddComponent<RectTransform>();
}

std::optional<Vector2> Canvas::WorldToScreen(const Vector3& world) const {
    const Camera* camera = eventCamera();
    if (!camera) {
        if (renderMode == RenderMode::WorldSpace) return std::nullopt;
        return Vector2(world.x, world.y);
    }
    const Vector3 screen = camera->WorldToScreenPoint(world);
    if (!camera->orthographic && screen.z <= 0) return std::nullopt;
    return Vector2(screen.x, screen.y);
}

std::optional<Canvas::ScreenLine> Canvas::LineThrough(Vector2 screen) const {
    if (const Camera* camera = eventCamera()) {
        const Ray ray = camera->ScreenPointToRay(screen);
        return ScreenLine{ray.origin, ray.direction, false};
    }
    if (renderMode == RenderMode::WorldSpace) return std::nullopt;
    // Overlay: world units are pixels, and the screen point is a line straight into the screen.
    return ScreenLine{{screen.x, screen.y, 0}, {0, 0, 1}, true};
}

std::optional<Vector2> Canvas::LocalPointOnPlane(const ScreenLine& line, const Matrix4& m) {
    // Solved against the plane's own axes (scale and skew included) rather than an inverse matrix,
    // so a collapsed element reads as no point instead of a division by zero.
    const Vector3 xAxis(m[0]), yAxis(m[1]), center(m[3]);
    const Vector3 normal = glm::cross(xAxis, yAxis);
    const float normalLength = glm::length(normal);
    if (normalLength < 1e-12f) return std::nullopt;
    const float facing = glm::dot(line.direction, normal) / normalLength;
    if (std::abs(facing) < 1e-6f) return std::nullopt;
    const float distance = glm::dot(center - line.origin, normal) / normalLength / facing;
    if (!line.bothWays && distance < 0) return std::nullopt;
    const Vector3 offset = line.origin + line.direction * distance - center;
    const float xx = glm::dot(xAxis, xAxis), xy = glm::dot(xAxis, yAxis), yy = glm::dot(yAxis, yAxis);
    const float det = xx * yy - xy * xy;
    if (std::abs(det) < 1e-12f) return std::nullopt;
    const float ox = glm::dot(offset, xAxis), oy = glm::dot(offset, yAxis);
    return Vector2((ox * yy - oy * xy) / det, (oy * xx - ox * xy) / det);
}

std::optional<Vector2> Canvas::ScreenToLocal(Vector2 screen, const Transform& plane) const {
    const auto line = LineThrough(screen);
    if (!line) return std::nullopt;
    return LocalPointOnPlane(*line, plane.localToWorldMatrix());
}

Canvas::Posed Canvas::SeenForPose() const {
    Posed seen;
    const ScreenSize screen = scene().engine().screen();
    seen.screenWidth = screen.width;
    seen.screenHeight = screen.height;
    seen.mode = renderMode;
    seen.referenceResolution = referenceResolution;
    seen.matchWidthOrHeight = matchWidthOrHeight;
    seen.planeDistance = planeDistance;
    if (const auto* rect = RectTransform::On(gameObject())) {
        seen.pivot = rect->pivot();
        seen.sizeDelta = rect->sizeDelta();
    }
    seen.version = transform().worldVersion();
    if (Camera* camera = screenCamera()) {
        seen.camera = camera;
        seen.cameraVersion = camera->transform().worldVersion();
        seen.orthographic = camera->orthographic;
        seen.orthographicSize = camera->orthographicSize;
        seen.fieldOfView = camera->fieldOfView;
    }
    seen.placed = true;
    return seen;
}

Canvas::LaidOut Canvas::SeenForLayout() const {
    LaidOut seen;
    seen.drives = drivesOwnPose();
    if (const auto* rect = RectTransform::On(gameObject())) {
        seen.parentRect = rect->ParentRect();
        seen.rect = rect->RectWithin(seen.parentRect);
    }
    return seen;
}

void Canvas::ApplyPose() {
    if (!drivesOwnPose()) return;
    // Every rect transform's move asks for this; placing the canvas again would only mark the
    // whole interface's world values stale.
    if (posed_ == SeenForPose()) return;
    RectTransform& rect = rectTransform();
    const ScreenSize screen = scene().engine().screen();
    const Vector2 pixels(float(screen.width), float(screen.height));
    const float scale = scaleFactor();
    // Kept in step so that dumps show the canvas's real size.
    rect.sizeDelta_ = pixels / scale;

    Vector3 position;
    Quaternion rotation = kIdentity;
    float unit = scale;  // world units per canvas unit
    if (const Camera* camera = screenCamera()) {
        const Transform& view = camera->transform();
        const float viewHeight = camera->orthographic
                                     ? 2 * camera->orthographicSize
                                     : 2 * planeDistance * std::tan(camera->fieldOfView * 0.5f * kDeg2Rad);
        const float perPixel = pixels.y > 0 ? viewHeight / pixels.y : 0;
        unit = perPixel * scale;
        const Vector2 offset = (rect.pivot() - Vector2(0.5f)) * pixels * perPixel;
        position =
            view.position() + view.forward() * planeDistance + view.right() * offset.x + view.up() * offset.y;
        rotation = view.rotation();
    } else {
        position = {rect.pivot().x * pixels.x, rect.pivot().y * pixels.y, 0};
    }
    Transform& t = transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    const Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : vec3::one;
    auto over = [](float a, float b) { return b == 0.0f ? a : a / b; };
    t.SetLocalScale({over(unit, parentScale.x), over(unit, parentScale.y), over(unit, parentScale.z)});
    posed_ = SeenForPose();
}

void Canvas::Refresh() {
    Canvas& root = rootCanvas();
    // Marks made before the first walk anywhere do not matter: every canvas starts out marked.
    root.scene().WatchTree(&Canvas::LayoutChanged);
    root.ApplyPose();
    if (root.layoutDirty_ || root.SeenForLayout() != root.laidOut_) {
        root.layoutDirty_ = false;  // before the walk, so that a change during it is not lost
        root.grids_.clear();
        const auto* rootRect = RectTransform::On(root.gameObject());
        root.RefreshTree(root.gameObject(), rootRect ? rootRect->ParentRect() : Rect{});
        root.laidOut_ = root.SeenForLayout();
        ++root.layoutPasses_;
        return;
    }
    // The same grids in the same order as the walk would arrange them; nothing else in it would move.
    for (const Ref<GridLayoutGroup>& ref : root.grids_)
        if (GridLayoutGroup* grid = ref.get(); grid && grid->IsActiveAndEnabled()) grid->Arrange();
}

Canvas* Canvas::FindFirst(Scene& scene, RenderMode mode) {
    Canvas* found = nullptr;
    scene.ForEachObject([&](GameObject& object) {
        if (found || !object.activeInHierarchy()) return;
        if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->renderMode == mode)
            found = canvas;
    });
    // Placed before anyone parents things under it keeping their world pose.
    if (found) found->rootCanvas().ApplyPose();
    return found;
}

Canvas* Canvas::Of(const GameObject& object) {
    return object.GetComponentInParent<Canvas>();
}

void Canvas::OnCreate() {
    rectTransform();
    scene().engine().Get<UiEvents>();
    Refresh();
}

void Canvas::OnEnable() {
    scene().engine().Get<UiEvents>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = scene().engine().Find<UiEvents>()) ui->RemoveCanvas(*this);
}

}  // namespace engine
