#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Engine;

// A view of the world. It looks along its object's forward (+z) with its up (+y), ignoring the
// object's scale. Screen points are pixels of Engine::screen() with the origin at the bottom left;
// their z is the distance in front of the camera along its forward axis.
//
// The matrices, for the renderer:
// - ViewMatrix(): world → camera space, in the engine's left-handed convention (x right, y up,
//   z = distance along the view).
// - ProjectionMatrix(): camera space → GL clip space. After the divide by w, x and y run −1..1
//   across the screen (y up) and z runs −1 at the near plane to +1 at the far plane, so
//   ProjectionMatrix() * ViewMatrix() goes straight into gl_Position with no further flip.
class Camera : public Behaviour {
  public:
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, degrees
    // May be negative for an orthographic camera (it then also sees behind itself); a perspective
    // camera uses at least kMinPerspectiveNear.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Cameras draw in ascending depth; the layers (bit per layer number) this camera draws.
    float depth = 0;
    int cullingMask = -1;

    static constexpr float kMinPerspectiveNear = 0.01f;

    // The first active and enabled camera of the current engine whose object is tagged
    // "MainCamera", in the order the cameras were enabled; nullptr when there is none.
    static Camera* Main();
    static Camera* Main(Engine& engine);

    // Width over height of the engine's screen.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // `screen.z` is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the near plane through the screen point; the direction has unit length.
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const { return ScreenPointToRay(Vector2(screen)); }

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("orthographic", &Camera::orthographic);
        t.Field("orthographicSize", &Camera::orthographicSize);
        t.Field("fieldOfView", &Camera::fieldOfView);
        t.Field("nearClipPlane", &Camera::nearClipPlane);
        t.Field("farClipPlane", &Camera::farClipPlane);
        t.Field("backgroundColor", &Camera::backgroundColor);
        t.Field("depth", &Camera::depth);
        t.Field("cullingMask", &Camera::cullingMask);
    }

  private:
    float EffectiveNear() const;
    // Half the view's width and height at one unit of distance (perspective) or in total (orthographic).
    Vector2 HalfExtent() const;
};

}  // namespace engine
