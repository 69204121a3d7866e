#include "game/arena/BaseTrigger.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/TypeRegistry.h"
#include "game/arena/HitEffects.h"
#include "game/arena/PlayerController.h"

namespace game {

void BaseTrigger::OnCreate() {
    boxCollider = GetComponent<engine::BoxCollider>();
}

void BaseTrigger::OnCollisionEnter(const engine::Collision& collision) {
    PlayerController::instance->SadFace();
    if (!boxCollider->enabled()) return;
    // One payment per armed swing; the worker arms it again at its next attack.
    boxCollider->SetEnabled(false);
    PayHit(money, collision.GetContact(0).point);
}

RA_COMPONENT(BaseTrigger);

}  // namespace game
