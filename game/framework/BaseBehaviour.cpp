/*
 * Offers delayed calls to game behaviours in two forms, tweens that run on their own once created
 * and a coroutine task that the caller has to start.
 */
#include "game/framework/BaseBehaviour.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenShortcuts.h"

namespace game {

void BaseBehaviour::TweenForDelay(float delayedTimer, engine::TweenCallback action, int loopTimes) {
    engine::TweenDelayedCall(delayedTimer, std::move(action), loopTimes);
}

void BaseBehaviour::TweenForDelay(float delayedTimer, int& loopTimes) {
    engine::NewTweenSequence()
        .AppendCallback([] { engine::Log::Info("yeah"); })
        .SetDelay(delayedTimer)
        .SetLoops(loopTimes);
}

// The action is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the wait suspends.
engine::Task BaseBehaviour::DelayToInvoke(std::function<void()> action, float delaySeconds) {
    co_await engine::WaitForSeconds{delaySeconds};
    action();
}

}  // namespace game
