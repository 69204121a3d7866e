#pragma once
#include <string_view>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

// The UI camera's controller: converts points between the main camera's world and the UI camera's,
// and drops pooled objects from interface icons into the world.
class UICameraController : public SingletonManager<UICameraController> {
  public:
    void OnCreate() override;

    // A point of the UI camera's world to the main camera's world, one unit in front of the main camera.
    engine::Vector3 UguiInUICameraToWorldPointInMainCamera(const engine::Vector3& uguiPos) const;
    // A point of the main camera's world to the UI camera's world at the same screen point and depth.
    engine::Vector3 UguiInUICameraToWorldPointInMainCameraWithOutZ(const engine::Vector3& worldPos) const;
    // Takes an object from pool `PName` at the icon `UITransform` and flies it along a curve to
    // `target` in `speed` seconds; the curve bows sideways by up to `offset` (x, then z). On arrival
    // the object hides and a selection vibration plays.
    void DropDownFromUI(std::string_view PName, const engine::Transform& UITransform,
                        const engine::Vector3& target, const engine::Vector2& offset, float speed = 2.0f);

  private:
    static engine::Camera& MainCamera();

    engine::Ref<engine::Camera> UICamera;
};

}  // namespace game
