#pragma once
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Camera;

// What a virtual camera gives the real one besides its pose.
struct Lens {
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees; perspective lenses only
    float orthographicSize = 5;  // half the view's height; orthographic lenses only
    float nearClipPlane = 0.3f;  // the camera clamps it as it always does
    float farClipPlane = 1000;

    template <class S>
    static void Reflect(RecordBuilder<S>& t) {
        t.Field("orthographic", &Lens::orthographic);
        t.Field("fieldOfView", &Lens::fieldOfView);
        t.Field("orthographicSize", &Lens::orthographicSize);
        t.Field("nearClipPlane", &Lens::nearClipPlane);
        t.Field("farClipPlane", &Lens::farClipPlane);
    }
};

// A camera rig on its own object: while enabled it puts the main camera at this object's world
// pose and gives it the lens, every frame, in the late-frame stage, so it sees what the frame's
// work moved. Disabled, it leaves the main camera alone and whatever moves the camera's own object
// shows. Of several enabled rigs the last in hierarchy order wins.
class VirtualCamera : public Behaviour {
  public:
    Lens lens;

    void OnLateFrame() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("lens", &VirtualCamera::lens);
    }

  private:
    void Drive(Camera& camera) const;
};

}  // namespace engine
