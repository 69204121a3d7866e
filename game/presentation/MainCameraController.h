#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

// The main camera's controller. It gives the rig its near clip, and pans the view to a point of
// interest and back: the rig is switched off, this object (the real camera's) moves by the point's
// offset from the player, waits half a second, moves back by the offset measured then, and the rig
// takes over again.
class MainCameraController : public SingletonManager<MainCameraController> {
  public:
    engine::Ref<engine::VirtualCamera> virtualCamera;
    std::vector<engine::Ref<engine::Transform>> targets;
    float speed = 1.3f;  // world units per second
    float nearClipPlane = -3;
    engine::Ref<engine::Transform> player;

    void OnStart() override;

    // Pans out so that `vector3` shows where the player was, holds 0.5 s, pans back.
    void Follow(const engine::Vector3& vector3);
    // The pan of one leg lasts this long; every Follow measures it anew.
    float CostTime() const { return costTime; }

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("virtualCamera", &MainCameraController::virtualCamera);
        t.Field("targets", &MainCameraController::targets);
        t.Field("speed", &MainCameraController::speed);
        t.Field("nearClipPlane", &MainCameraController::nearClipPlane);
        t.Field("player", &MainCameraController::player);
    }

  private:
    void FollowPlay(const engine::Vector3& point);

    float costTime = 1;
};

}  // namespace game
