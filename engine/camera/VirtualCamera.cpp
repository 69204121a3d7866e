#include "engine/camera/VirtualCamera.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void VirtualCamera::OnLateFrame() {
    if (Camera* camera = Camera::Main(scene().engine())) Drive(*camera);
}

void VirtualCamera::Drive(Camera& camera) const {
    Transform& target = camera.transform();
    target.SetPosition(transform().position());
    target.SetRotation(transform().rotation());
    camera.orthographic = lens.orthographic;
    // The other lens value stays as the camera had it: a perspective lens ignores its size.
    if (lens.orthographic)
        camera.orthographicSize = lens.orthographicSize;
    else
        camera.fieldOfView = lens.fieldOfView;
    camera.nearClipPlane = lens.nearClipPlane;
    camera.farClipPlane = lens.farClipPlane;
}

RA_COMPONENT(VirtualCamera);

}  // namespace engine
