/*
 * Runs a pan as two chained tween sequences: Follow moves out and holds, and its callback starts
 * FollowPlay, which moves back. The rig stays disabled from the start of the first until the end
 * of the second, and both legs share the duration Follow stores in costTime.
 */
#include "game/presentation/MainCameraController.h"

#include <cmath>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenShortcuts.h"

namespace game {

RA_COMPONENT(MainCameraController);

namespace {
constexpr float kHoldSeconds = 0.5f;
constexpr float kOrthographicSizeAfterPan = 5;
}  // namespace

void MainCameraController::OnStart() {
    virtualCamera->lens.nearClipPlane = nearClipPlane;
}

void MainCameraController::Follow(const engine::Vector3& vector3) {
    const engine::Vector3 from = player->position();
    const engine::Vector3 offset = vector3 - from;
    const float distance = glm::length(offset);
    // A point 2.6 units away at speed 1.3 takes 2 s. Distance 0 at speed 0 gives not-a-number,
    // which the check below also catches.
    costTime = distance / speed;
    // A speed of zero or less would make the pan endless (or its length not a number) and leave
    // the rig off for good: the view jumps instead.
    if (!std::isfinite(costTime) || costTime < 0) {
        engine::Log::Warning("MainCameraController: speed " + std::to_string(speed) +
                             " cannot pan; the view jumps");
        costTime = 0;
    }
    // The rig must be off before the move starts, or it and the tween would both drive the camera.
    virtualCamera->SetEnabled(false);

    engine::Transform& own = transform();
    // The sequence's callback runs later, so it holds a checked reference instead of a bare this.
    engine::Ref<MainCameraController> self = this;
    engine::NewTweenSequence()
        .Append(engine::TweenMove(own, own.position() + offset, costTime).SetEase(engine::Ease::Linear))
        .AppendInterval(kHoldSeconds)
        .AppendCallback([self, vector3] {
            if (self) self->FollowPlay(vector3);
        })
        .SetTarget(*this);
}

void MainCameraController::FollowPlay(const engine::Vector3& point) {
    // Measured afresh, so a player who moved during the pan is allowed for: if the point was 10
    // units ahead and the player walked 2 towards it, the camera returns 8 and ends 2 ahead of its
    // start.
    const engine::Vector3 offset = point - player->position();
    engine::Transform& own = transform();
    engine::Ref<MainCameraController> self = this;
    engine::NewTweenSequence()
        .Append(engine::TweenMove(own, own.position() - offset, costTime).SetEase(engine::Ease::Linear))
        .OnComplete([self] {
            if (!self) return;
            // The size is set before the rig is enabled, so the rig takes over with the new value.
            self->virtualCamera->lens.orthographicSize = kOrthographicSizeAfterPan;
            self->virtualCamera->SetEnabled(true);
        })
        .SetTarget(*this);
}

}  // namespace game
