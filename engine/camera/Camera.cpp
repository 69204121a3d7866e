#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScreenLocator.h"

namespace engine {

namespace {

// Enabled cameras of every engine, in the order they were enabled. Main() is asked on every hit,
// so it must not walk the scene.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

// The camera's pose without its scale.
Matrix4 CameraToWorld(const Transform& t) {
    return glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

}  // namespace

Camera* Camera::Main() {
    return Engine::HasCurrent() ? Main(Engine::Current()) : nullptr;
}

Camera* Camera::Main(Engine& engine) {
    auto& cameras = Enabled();
    std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
    for (const Ref<Camera>& ref : cameras) {
        Camera* camera = ref.get();
        if (&camera->scene().engine() == &engine && camera->gameObject().tag == "MainCamera" &&
            camera->IsActiveAndEnabled())
            return camera;
    }
    return nullptr;
}

void Camera::OnEnable() {
    auto& cameras = Enabled();
    if (std::find(cameras.begin(), cameras.end(), Ref<Camera>(this)) == cameras.end())
        cameras.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), Ref<Camera>(this));
}

int Camera::pixelWidth() const {
    return scene().engine().screen().width;
}
int Camera::pixelHeight() const {
    return scene().engine().screen().height;
}

float Camera::aspect() const {
    const ScreenSize screen = scene().engine().screen();
    return screen.width > 0 && screen.height > 0 ? float(screen.width) / float(screen.height) : 1.0f;
}

float Camera::EffectiveNear() const {
    return orthographic ? nearClipPlane : std::max(nearClipPlane, kMinPerspectiveNear);
}

Vector2 Camera::HalfExtent() const {
    const float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad);
    return {halfHeight * aspect(), halfHeight};
}

Matrix4 Camera::ViewMatrix() const {
    return glm::inverse(CameraToWorld(transform()));
}

Matrix4 Camera::ProjectionMatrix() const {
    const float near = EffectiveNear();
    // A far plane on or before the near one would divide by zero.
    const float far = std::max(farClipPlane, near + 1e-3f);
    if (orthographic) {
        const Vector2 half = HalfExtent();
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, near, far);
    }
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), near, far);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 local = Vector3(ViewMatrix() * Vector4(world, 1.0f));
    const Vector2 half = HalfExtent();
    // Perspective divides by the distance; a point in the camera's plane has no screen point, so it
    // lands far off the screen instead of dividing by zero.
    float depth = 1.0f;
    if (!orthographic) depth = std::abs(local.z) > 1e-6f ? local.z : (local.z < 0 ? -1e-6f : 1e-6f);
    const Vector2 ndc{local.x / depth / half.x, local.y / depth / half.y};
    return {(ndc.x + 1) * 0.5f * float(pixelWidth()), (ndc.y + 1) * 0.5f * float(pixelHeight()), local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float w = float(std::max(pixelWidth(), 1));
    const float h = float(std::max(pixelHeight(), 1));
    const Vector2 ndc{screen.x / w * 2 - 1, screen.y / h * 2 - 1};
    const Vector2 half = HalfExtent();
    const float scale = orthographic ? 1.0f : screen.z;
    const Vector3 local{ndc.x * half.x * scale, ndc.y * half.y * scale, screen.z};
    return Vector3(CameraToWorld(transform()) * Vector4(local, 1.0f));
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Vector3 origin = ScreenToWorldPoint({screen, EffectiveNear()});
    if (orthographic) return {origin, glm::normalize(transform().forward())};
    const Vector3 direction = ScreenToWorldPoint({screen, 1.0f}) - transform().position();
    return {origin, glm::normalize(direction)};
}

RA_COMPONENT(Camera);

namespace {

// A scripted tap at a world object lands where the main camera shows it; an object off the screen
// or outside the clip range has no such place.
[[maybe_unused]] const bool locatorAdded = ScreenLocator::Add(
    ScreenLocator::Kind::WorldObject, [](Engine& engine, GameObject& object) -> std::optional<Vector2> {
        const Camera* camera = Camera::Main(engine);
        if (!camera) return std::nullopt;
        const Vector3 p = camera->WorldToScreenPoint(object.transform().position());
        const float near = camera->orthographic
                               ? camera->nearClipPlane
                               : std::max(camera->nearClipPlane, Camera::kMinPerspectiveNear);
        const bool visible = p.z >= near && p.z <= camera->farClipPlane && p.x >= 0 && p.y >= 0 &&
                             p.x <= float(camera->pixelWidth()) && p.y <= float(camera->pixelHeight());
        if (!visible) return std::nullopt;
        return Vector2(p);
    });

}  // namespace

}  // namespace engine
