/*
 * Forwards the tween shortcuts to the Tweens subsystem of the current engine, so a new tween lands
 * in that engine's pool and is advanced by its update. CurrentTweens is the single point of lookup
 * and nothing is cached between calls, so a call made after the current engine changes goes to the
 * new one. The functions keep no state and hand back the handle or result as they get it.
 */
#include "engine/tween/TweenShortcuts.h"

#include "engine/core/Engine.h"

namespace engine {

Tweens& CurrentTweens() {
    return Engine::Current().Get<Tweens>();
}

Tween TweenDelayedCall(float seconds, TweenCallback action, int loops) {
    // The callback was taken by value, so moving it passes its captures on without a copy.
    return CurrentTweens().DelayedCall(seconds, std::move(action), loops);
}
Tween TweenMove(Transform& transform, const Vector3& to, float duration) {
    return CurrentTweens().Move(transform, to, duration);
}
Tween TweenLocalMove(Transform& transform, const Vector3& to, float duration) {
    return CurrentTweens().LocalMove(transform, to, duration);
}
Tween TweenLocalMove(Transform& transform, Axis axis, float to, float duration) {
    return CurrentTweens().LocalMove(transform, axis, to, duration);
}
Tween TweenRotate(Transform& transform, const Vector3& euler, float duration, RotateMode mode) {
    return CurrentTweens().Rotate(transform, euler, duration, mode);
}
Tween TweenLocalRotate(Transform& transform, const Vector3& euler, float duration, RotateMode mode) {
    return CurrentTweens().LocalRotate(transform, euler, duration, mode);
}
Tween TweenScale(Transform& transform, const Vector3& to, float duration) {
    return CurrentTweens().Scale(transform, to, duration);
}
Tween TweenPath(Transform& transform, std::span<const Vector3> points, float duration, PathType type,
                int resolution) {
    return CurrentTweens().Path(transform, points, duration, type, resolution);
}
Sequence NewTweenSequence() {
    return CurrentTweens().NewSequence();
}
int KillTweens(const Object& target, bool complete) {
    return CurrentTweens().KillAll(target, complete);
}
bool IsTweening(const Object& target) {
    return CurrentTweens().IsTweening(target);
}

}  // namespace engine
