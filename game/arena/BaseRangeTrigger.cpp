/*
 * Handles the hit of a thrown weapon. The entry first affects whatever was touched, then a layer
 * check lets only ragdoll parts go on to the payment. After paying, the weapon disarms itself and
 * a delayed callback hides it.
 */
#include "game/arena/BaseRangeTrigger.h"

#include "engine/effects/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "game/arena/HitEffects.h"
#include "game/arena/PlayerController.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"

namespace game {

void BaseRangeTrigger::OnCreate() {
    boxCollider = GetComponent<engine::BoxCollider>();
}

void BaseRangeTrigger::OnTriggerEnter(engine::Collider& other) {
    if (auto* body = other.GetComponent<engine::Rigidbody>()) body->SetVelocity({1, 1, 1});
    PlayerController::instance->SadFace();
    SetTrail(gameObject(), false);
    // The push, the sad face and the trail switch above happen for other layers too; only the
    // sticking and the pay are limited to the ragdoll.
    if (other.gameObject().layer != NameCode::LayerRagdoll) return;
    if (name == NameCode::AIRevolver) {
        engine::GameObject& blood =
            LPoolManager::Release(NameCode::BloodDripping, other.transform().position());
        StartTask(DelayHide(blood.GetComponent<engine::ParticleSystem>()));
    }
    // Stick in the struck part.
    transform().SetParent(&other.transform(), true);
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
        // Kinematic, the weapon is no longer moved by forces and follows its new parent.
        body->isKinematic = true;
    }
    PayHit(money, other.ClosestPoint(transform().position()));
    // Disarmed after the pay, so one throw pays once.
    boxCollider->SetEnabled(false);
    boxCollider->isTrigger = false;
    engine::Ref<engine::GameObject> weapon = &gameObject();
    // The weapon may be destroyed during the delay, so the callback holds a Ref and tests it.
    TweenForDelay(0.7f, [weapon] {
        if (!weapon) return;
        if (auto* body = weapon->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
        weapon->SetActive(false);
    });
}

engine::Task BaseRangeTrigger::DelayHide(engine::ParticleSystem* effect) {
    return HideEffectAfter(effect, 0.4f);
}

RA_COMPONENT(BaseRangeTrigger);

}  // namespace game
