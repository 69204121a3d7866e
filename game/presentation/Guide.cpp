/*
 * Places and turns the pointer late in the frame, from the current positions of player and target.
 * ShowGuid sets the target, which also switches the per-frame work on.
 */
#include "game/presentation/Guide.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"

namespace game {

void Guide::ShowGuid(engine::Ref<engine::Transform> trans) {
    target = trans;
    engine::TweenScale(transform(), engine::vec3::one, scaleTime);
}

void Guide::OnLateFrame() {
    if (!target) return;
    const engine::Vector3 from = player->position();
    const engine::Vector3 to = target->position();
    if (glm::length(to - from) < distance) engine::TweenScale(transform(), engine::vec3::zero, scaleTime);

    engine::Transform& self = transform();
    engine::Vector2 flat{from.x - to.x, from.z - to.z};
    const float flatLength = glm::length(flat);
    // Right above the target there is no way to point: the pointer stays where it is.
    if (flatLength > 1e-6f) {
        flat /= flatLength;
        // With the player at x = 4 and the target at x = 0, flat becomes (1, 0) and the pointer
        // stands at x = 3. Its own height is kept.
        self.SetPosition({from.x - flat.x, self.position().y, from.z - flat.y});
    }
    // The direction includes the height difference, so the pointer can tilt. A near-zero direction
    // defines no rotation and is skipped.
    if (glm::length(to - from) > 1e-6f) self.SetRotation(engine::LookRotation(to - from));
}

RA_COMPONENT(Guide);

}  // namespace game
