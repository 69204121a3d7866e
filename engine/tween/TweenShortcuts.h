/*
 * Lets code start, group, query and kill tweens without holding a reference to an engine. TweenTo
 * and TweenFromTo are templates and so are defined here, while the rest are plain functions; the
 * defaults for loops, rotation mode, path type and resolution are filled in at these declarations.
 */
#pragma once
// The tween system of the current engine (Engine::Current()), for code that has no engine at hand.
#include <span>
#include <utility>

#include "engine/tween/Tweens.h"

namespace engine {

Tweens& CurrentTweens();

// T is deduced from `end` alone, and its type decides how values are packed: 1.0f animates a
// float, while 1 makes T an int, which has no TweenValue here.
template <class T, class Getter, class Setter>
Tween TweenTo(Getter&& getter, Setter&& setter, const T& end, float duration) {
    return CurrentTweens().To(std::forward<Getter>(getter), std::forward<Setter>(setter), end, duration);
}
template <class T, class OnValue>
Tween TweenFromTo(const T& from, const T& to, float duration, OnValue&& onValue) {
    return CurrentTweens().FromTo(from, to, duration, std::forward<OnValue>(onValue));
}
Tween TweenDelayedCall(float seconds, TweenCallback action, int loops = 0);
Tween TweenMove(Transform& transform, const Vector3& to, float duration);
Tween TweenLocalMove(Transform& transform, const Vector3& to, float duration);
Tween TweenLocalMove(Transform& transform, Axis axis, float to, float duration);
Tween TweenRotate(Transform& transform, const Vector3& euler, float duration,
                  RotateMode mode = RotateMode::Shortest);
Tween TweenLocalRotate(Transform& transform, const Vector3& euler, float duration,
                       RotateMode mode = RotateMode::Shortest);
Tween TweenScale(Transform& transform, const Vector3& to, float duration);
Tween TweenPath(Transform& transform, std::span<const Vector3> points, float duration,
                PathType type = PathType::Linear, int resolution = 10);
Sequence NewTweenSequence();
int KillTweens(const Object& target, bool complete = false);
bool IsTweening(const Object& target);

}  // namespace engine
