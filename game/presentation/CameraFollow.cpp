/*
 * Works in the late-frame step: it reads the target's pose and writes only this object's position,
 * and does nothing while no target is set.
 */
#include "game/presentation/CameraFollow.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Smoothing.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

RA_COMPONENT(CameraFollow);

void CameraFollow::OnLateFrame() {
    if (!target) return;
    if (!lootAt) lootAt = target;
    const float dt = scene().engine().time().deltaTime;
    engine::Transform& own = transform();

    const float yaw =
        engine::MoveTowardsAngle(own.eulerAngles().y, target->eulerAngles().y, rotationDamping * dt);
    const float wantedHeight = target->position().y + height;
    const float currentHeight = own.position().y;
    // Closes a share of the height gap each frame: at damping 4 and a 0.02 s frame, 8% of it. The
    // clamp keeps a frame longer than 0.25 s from overshooting.
    const float newHeight =
        currentHeight + (wantedHeight - currentHeight) * std::clamp(heightDamping * dt, 0.0f, 1.0f);

    engine::Vector3 position =
        target->position() - engine::FromEuler({0, yaw, 0}) * engine::vec3::forward * distance;
    position.y = newHeight;
    own.SetPosition(position);
}

}  // namespace game
