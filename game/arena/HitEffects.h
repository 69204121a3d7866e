#pragma once
// Small steps shared by the hit components of the weapons.
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/math/Math.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// Switches the trail of a weapon (on it or its children) on or off, if it has one.
void SetTrail(engine::GameObject& weapon, bool emitting);
// Shows the floating text and pays: the text first, so a hit that cannot show it pays nothing.
void PayHit(float amount, const engine::Vector3& at);
// Waits `seconds` of game time, then hides the effect's object (handing it back to the pool).
engine::Task HideEffectAfter(engine::ParticleSystem* effect, float seconds);

}  // namespace game
