/*
 * Moves points between the main camera's world and the UI camera's by way of screen coordinates,
 * and flies pooled objects from the interface to a target. DropDownFromUI runs the icon's position
 * through one of the conversions, takes an object from the pool at the result and hands it to a
 * path tween. Both conversions need the camera cached at creation, while the main camera is looked
 * up anew on each call.
 */
#include "game/presentation/UICameraController.h"

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/economy/Bezier.h"
#include "game/framework/LPoolManager.h"
#include "game/settings/HapticTypes.h"
#include "game/settings/VibratorManager.h"

namespace game {

RA_COMPONENT(UICameraController);

void UICameraController::OnCreate() {
    SingletonManager::OnCreate();
    // An instance that did not register stops here, with UICamera left unset.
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
    // The UI camera's depth is replaced by 1, so points at different depths under one pixel land
    // on the same world point.
    return MainCamera().ScreenToWorldPoint({screen.x, screen.y, 1});
}

engine::Vector3 UICameraController::UguiInUICameraToWorldPointInMainCameraWithOutZ(
    const engine::Vector3& worldPos) const {
    return UICamera->ScreenToWorldPoint(MainCamera().WorldToScreenPoint(worldPos));
}

void UICameraController::DropDownFromUI(std::string_view PName, const engine::Transform& UITransform,
                                        const engine::Vector3& target, const engine::Vector2& offset,
                                        float speed) {
    const engine::Vector3 start = UguiInUICameraToWorldPointInMainCameraWithOutZ(UITransform.position());
    engine::GameObject& object = LPoolManager::Release(PName, start);

    engine::Random& random = scene().engine().random();
    const engine::Vector3 mid = (start + target) * 0.5f;
    const float a = random.Range(-offset.x, offset.x);
    const float b = random.Range(-offset.y, offset.y);
    // The curve's control point is the midpoint with x and z shifted at random. From (0, 0, 0) to
    // (4, 0, 2) with offset (1, 0.5), its x lies between 1 and 3, its z between 0.5 and 1.5, and y
    // stays 0.
    const std::vector<engine::Vector3> path =
        Bezier::Bezier2Path(start, {mid.x + a, mid.y, mid.z + b}, target);

    engine::Ref<engine::GameObject> dropped = &object;
    engine::TweenPath(object.transform(), path, speed, engine::PathType::Linear, 10).OnComplete([dropped] {
        // The Ref is tested because the object may be gone when the flight ends; the vibration
        // plays either way.
        if (dropped) dropped->SetActive(false);
        VibratorManager::Trigger(static_cast<int>(HapticTypes::Selection));
    });
}

}  // namespace game
