#include "game/presentation/RandomMove.h"

#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"

namespace game {

void RandomMove::OnFrame() {
    engine::Transform& self = transform();
    // A speed of zero or less would never arrive (or arrive before it left): the mover stays put.
    if (speed <= 0 || engine::IsTweening(self)) return;
    const engine::Vector3 target = GetRandomPos();
    const engine::Vector3 local = self.localPosition();
    const float distance = glm::length(local - target);
    // Already there: no way to face, and the move below is of length zero.
    if (glm::length(local) > 1e-6f) self.SetRotation(engine::LookRotation(local));
    moveTween = engine::TweenLocalMove(self, target, distance / speed);
    moveTween.SetEase(engine::Ease::Linear);
}

RA_COMPONENT(RandomMove);

}  // namespace game
