#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/tween/Tween.h"

namespace game {

// The base of the game's behaviours: the engine's behaviour plus two delayed calls.
class BaseBehaviour : public engine::Behaviour {
  public:
    // Runs `action` after `delayedTimer` seconds of game time, at the end of each of `loopTimes`
    // cycles (0 → once, −1 or below → until stopped, n → n times). It is not bound to this object:
    // it runs to its end even if this object is disabled or removed meanwhile.
    // `action` is kept inside the tween (no allocation): capture handles, not big values.
    void TweenForDelay(float delayedTimer, engine::TweenCallback action, int loopTimes = 0);
    // Debug variant: writes "yeah" to the log after the delay, `loopTimes` times.
    void TweenForDelay(float delayedTimer, int& loopTimes);
    // A delayed task: wait `delaySeconds` of game time, then run `action` once. Start it on a behaviour.
    static engine::Task DelayToInvoke(std::function<void()> action, float delaySeconds);
};

}  // namespace game
