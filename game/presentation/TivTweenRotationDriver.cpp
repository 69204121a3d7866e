/*
 * Turns an object by changing its Euler angles at a constant rate. The single-axis starts build a
 * full set of angles with WithAxis and pass it to the same Start as the others. OnFrame reads the
 * angles back, adds a step, and on the last frame writes the exact target before calling the
 * completion action.
 */
#include "game/presentation/TivTweenRotationDriver.h"

#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace game::tiv {

TivTweenDriverBase& TivTweenRotationDriver::DoEuler(const engine::Vector3& target, float duration) {
    return Start(target, duration, false);
}
TivTweenDriverBase& TivTweenRotationDriver::DoEulerX(float target, float duration) {
    return DoEuler(WithAxis(0, target, false), duration);
}
TivTweenDriverBase& TivTweenRotationDriver::DoEulerY(float target, float duration) {
    return DoEuler(WithAxis(1, target, false), duration);
}
TivTweenDriverBase& TivTweenRotationDriver::DoEulerZ(float target, float duration) {
    return DoEuler(WithAxis(2, target, false), duration);
}

TivTweenDriverBase& TivTweenRotationDriver::DoLocalEuler(const engine::Vector3& target, float duration) {
    return Start(target, duration, true);
}
TivTweenDriverBase& TivTweenRotationDriver::DoLocalEulerX(float target, float duration) {
    return DoLocalEuler(WithAxis(0, target, true), duration);
}
TivTweenDriverBase& TivTweenRotationDriver::DoLocalEulerY(float target, float duration) {
    return DoLocalEuler(WithAxis(1, target, true), duration);
}
TivTweenDriverBase& TivTweenRotationDriver::DoLocalEulerZ(float target, float duration) {
    return DoLocalEuler(WithAxis(2, target, true), duration);
}

TivTweenDriverBase& TivTweenRotationDriver::Start(const engine::Vector3& target, float duration,
                                                  bool isLocal) {
    tweenDuration = duration;
    _target = target;
    _isLocal = isLocal;
    // From 350 to 10 in 2 s gives -170 degrees a second. The speed goes unused when the duration
    // is 0 or less, since OnFrame returns first.
    _speed = (target - Current(isLocal)) / duration;
    return *this;
}

// Axis 0 is x, 1 is y and 2 is z. The angles must come from the space the tween will use, or the
// two held axes would turn as well.
engine::Vector3 TivTweenRotationDriver::WithAxis(int axis, float target, bool isLocal) const {
    engine::Vector3 angles = Current(isLocal);
    angles[axis] = target;
    return angles;
}

// The space is a parameter because WithAxis runs before Start has stored the new one in _isLocal.
engine::Vector3 TivTweenRotationDriver::Current(bool isLocal) const {
    return isLocal ? transform().localEulerAngles() : transform().eulerAngles();
}

void TivTweenRotationDriver::Set(const engine::Vector3& degrees) {
    if (_isLocal)
        transform().SetLocalEulerAngles(degrees);
    else
        transform().SetEulerAngles(degrees);
}

void TivTweenRotationDriver::OnFrame() {
    if (tweenDuration <= 0) return;
    const float dt = DeltaTime();
    Set(Current(_isLocal) + _speed * dt);
    if (!CountDown(dt)) return;
    Set(_target);
    InvokeCompleteAction();
}

RA_COMPONENT(TivTweenRotationDriver);

}  // namespace game::tiv
