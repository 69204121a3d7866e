#include "game/presentation/UICameraController.h"

#include "engine/camera/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

RA_COMPONENT(UICameraController);

void UICameraController::OnCreate() {
    SingletonManager::OnCreate();
    if (!IsRegistered()) return;
    UICamera = GetComponent<engine::Camera>();
}

engine::Camera& UICameraController::MainCamera() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw engine::MissingReferenceError("UICameraController: no main camera");
    return *camera;
}

engine::Vector3 UICameraController::UguiInUICameraToWorldPointInMainCamera(
    const engine::Vector3& uguiPos) const {
    const engine::Vector3 screen = UICamera->WorldToScreenPoint(uguiPos);
    return MainCamera().ScreenToWorldPoint({screen.x, screen.y, 1});
}

engine::Vector3 UICameraController::UguiInUICameraToWorldPointInMainCameraWithOutZ(
    const engine::Vector3& worldPos) const {
    return UICamera->ScreenToWorldPoint(MainCamera().WorldToScreenPoint(worldPos));
}

}  // namespace game
