/*
 * Moves an object in world or local space at a constant rate. Both start methods meet in Start,
 * which records the space; Current and Set then read and write in that space for the whole tween.
 * The position is read back every frame, so a shift made by other code is kept until the final
 * snap to the target.
 */
#include "game/presentation/TivTweenPositionDriver.h"

#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace game::tiv {

TivTweenDriverBase& TivTweenPositionDriver::DoMove(const engine::Vector3& target, float duration) {
    return Start(target, duration, false);
}

TivTweenDriverBase& TivTweenPositionDriver::DoLocalMove(const engine::Vector3& target, float duration) {
    return Start(target, duration, true);
}

TivTweenDriverBase& TivTweenPositionDriver::Start(const engine::Vector3& target, float duration,
                                                  bool isLocal) {
    tweenDuration = duration;
    _target = target;
    // Must be set before the speed is worked out, because Current reads it to choose the space.
    _isLocal = isLocal;
    _speed = (target - Current()) / duration;
    return *this;
}

engine::Vector3 TivTweenPositionDriver::Current() const {
    return _isLocal ? transform().localPosition() : transform().position();
}

void TivTweenPositionDriver::Set(const engine::Vector3& value) {
    if (_isLocal)
        transform().SetLocalPosition(value);
    else
        transform().SetPosition(value);
}

void TivTweenPositionDriver::OnFrame() {
    if (tweenDuration <= 0) return;
    const float dt = DeltaTime();
    Set(Current() + _speed * dt);
    if (!CountDown(dt)) return;
    // Ends exactly on the target, whatever the last frame's length.
    Set(_target);
    InvokeCompleteAction();
}

RA_COMPONENT(TivTweenPositionDriver);

}  // namespace game::tiv
