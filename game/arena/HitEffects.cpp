/*
 * Holds the shared steps of a weapon hit: trail, payment and the timed hiding of an effect.
 */
#include "game/arena/HitEffects.h"

#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "game/economy/CoinManager.h"
#include "game/framework/LPoolManager.h"
#include "game/settings/AudioManager.h"

namespace game {

void SetTrail(engine::GameObject& weapon, bool emitting) {
    if (auto* trail = weapon.GetComponentInChildren<engine::TrailRenderer>(true)) trail->emitting = emitting;
}

void PayHit(float amount, const engine::Vector3& at) {
    // The text takes a Decimal, the balance the float itself.
    LPoolManager::ReleaseMoney(Decimal::FromFloat(amount), at);
    CoinManager::instance->UpdateMoney(amount);
    AudioManager::Play("smash");
}

engine::Task HideEffectAfter(engine::ParticleSystem* effect, float seconds) {
    // The effect can vanish during the wait, so a Ref is kept and tested again afterwards; a null
    // effect ends the task at once.
    engine::Ref<engine::ParticleSystem> target = effect;
    if (!target) co_return;
    co_await engine::WaitForSeconds{seconds};
    if (target) target->gameObject().SetActive(false);
}

}  // namespace game
