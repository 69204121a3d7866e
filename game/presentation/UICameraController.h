#pragma once
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class Camera;
}

namespace game {

// The UI camera's controller: converts points between the main camera's world and the UI camera's.
class UICameraController : public SingletonManager<UICameraController> {
  public:
    void OnCreate() override;

    // A point of the UI camera's world to the main camera's world, one unit in front of the main camera.
    engine::Vector3 UguiInUICameraToWorldPointInMainCamera(const engine::Vector3& uguiPos) const;
    // A point of the main camera's world to the UI camera's world at the same screen point and depth.
    engine::Vector3 UguiInUICameraToWorldPointInMainCameraWithOutZ(const engine::Vector3& worldPos) const;

  private:
    static engine::Camera& MainCamera();

    engine::Ref<engine::Camera> UICamera;
};

}  // namespace game
