#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Reflect.h"

namespace engine {
class Transform;
}

namespace game {

// A follow camera: `distance` behind and `height` above its target, its follow direction turned
// towards the target's yaw at a bounded rate and its height eased. It never turns the camera.
class CameraFollow : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> lootAt;  // defaults to the target
    float distance = 10;
    float height = 4;
    float heightDamping = 4;      // per second
    float rotationDamping = 100;  // degrees per second

    void OnLateFrame() override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("target", &CameraFollow::target);
        t.Field("lootAt", &CameraFollow::lootAt);
        t.Field("distance", &CameraFollow::distance);
        t.Field("height", &CameraFollow::height);
        t.Field("heightDamping", &CameraFollow::heightDamping);
        t.Field("rotationDamping", &CameraFollow::rotationDamping);
    }
};

}  // namespace game
