/*
 * Changes an object's local scale at a constant rate, from the scale it has when DoScale is
 * called.
 */
#include "game/presentation/TivTweenScaleDriver.h"

#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace game::tiv {

TivTweenDriverBase& TivTweenScaleDriver::DoScale(const engine::Vector3& target, float duration) {
    tweenDuration = duration;
    _target = target;
    // Per axis: from 1 to 3 in 0.5 s is 4 a second.
    _speed = (target - transform().localScale()) / duration;
    return *this;
}

void TivTweenScaleDriver::OnFrame() {
    if (tweenDuration <= 0) return;
    const float dt = DeltaTime();
    engine::Transform& t = transform();
    // Read back every frame: a change made by other code meanwhile stays.
    t.SetLocalScale(t.localScale() + _speed * dt);
    if (!CountDown(dt)) return;
    // Removes overshoot, and any change other code made during the tween.
    t.SetLocalScale(_target);
    InvokeCompleteAction();
}

RA_COMPONENT(TivTweenScaleDriver);

}  // namespace game::tiv
