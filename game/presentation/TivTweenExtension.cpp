/*
 * Starts tweens on behalf of the rest of the game. Each entry point gets the object's driver for
 * that kind of property, calls its matching start method, then clears the completion action and
 * hands the driver back as its base type. Entry points that use the same driver type share one
 * tween, so a new start replaces the one under way and its action is never called. Different
 * driver types on one object keep separate times and actions and run side by side.
 */
#include "game/presentation/TivTweenExtension.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/TivTweenAnchorPosDriver.h"
#include "game/presentation/TivTweenColorDriver.h"
#include "game/presentation/TivTweenPositionDriver.h"
#include "game/presentation/TivTweenRotationDriver.h"
#include "game/presentation/TivTweenScaleDriver.h"

namespace game::tiv {

// Reusing the driver found is what makes a second start replace the first: two drivers of one type
// would both write the same property every frame. The reference refers to a component on the
// object, so it is of use only while that component exists.
template <class Driver>
Driver& TivTweenExtension::DriverOn(engine::GameObject& object) {
    if (Driver* found = object.GetComponent<Driver>()) return *found;
    return object.AddComponent<Driver>();
}

// The clear comes after the start in each of these chains, and before the caller can attach
// anything. Without it, a scale tween started with no action would call the one left from an
// earlier scale tween.
TivTweenDriverBase& TivTweenExtension::TivTweenDoScale(engine::Transform& originTrans,
                                                       const engine::Vector3& target, float duration) {
    return DriverOn<TivTweenScaleDriver>(originTrans.gameObject())
        .DoScale(target, duration)
        .ClearCompleteAction();
}

// Shares its driver with TivTweenDoFade, so a colour tween started during a fade takes over from
// the alpha reached so far.
TivTweenDriverBase& TivTweenExtension::TivTweenDoColor(engine::Image& originTrans,
                                                       const engine::Color& target, float duration) {
    return DriverOn<TivTweenColorDriver>(originTrans.gameObject())
        .DoColor(target, duration)
        .ClearCompleteAction();
}

// Starting this during a colour tween leaves red, green and blue at the values shown at that
// moment, because they are copied into the new target.
TivTweenDriverBase& TivTweenExtension::TivTweenDoFade(engine::Image& originTrans, float target,
                                                      float duration) {
    return DriverOn<TivTweenColorDriver>(originTrans.gameObject())
        .DoFade(target, duration)
        .ClearCompleteAction();
}

// World and local moves share one driver. Starting this during a local move ends that move and
// measures the new one in world space.
TivTweenDriverBase& TivTweenExtension::TivTweenDoMove(engine::Transform& originTrans,
                                                      const engine::Vector3& target, float duration) {
    return DriverOn<TivTweenPositionDriver>(originTrans.gameObject())
        .DoMove(target, duration)
        .ClearCompleteAction();
}

TivTweenDriverBase& TivTweenExtension::TivTweenDoLocalMove(engine::Transform& originTrans,
                                                           const engine::Vector3& target, float duration) {
    return DriverOn<TivTweenPositionDriver>(originTrans.gameObject())
        .DoLocalMove(target, duration)
        .ClearCompleteAction();
}

// Uses a different driver from TivTweenDoMove, so starting one does not stop the other.
TivTweenDriverBase& TivTweenExtension::TivTweenDoAnchorMove(engine::RectTransform& originTrans,
                                                            const engine::Vector2& target, float duration) {
    return DriverOn<TivTweenAnchorPosDriver>(originTrans.gameObject())
        .DoAnchorPos(target, duration)
        .ClearCompleteAction();
}

// Not to be combined with TivTweenDoAnchorMoveY for a diagonal: the second call replaces the first
// and holds the other coordinate where it is. TivTweenDoAnchorMove moves both at once.
TivTweenDriverBase& TivTweenExtension::TivTweenDoAnchorMoveX(engine::RectTransform& originTrans, float target,
                                                             float duration) {
    return DriverOn<TivTweenAnchorPosDriver>(originTrans.gameObject())
        .DoAnchorPosX(target, duration)
        .ClearCompleteAction();
}

TivTweenDriverBase& TivTweenExtension::TivTweenDoAnchorMoveY(engine::RectTransform& originTrans, float target,
                                                             float duration) {
    return DriverOn<TivTweenAnchorPosDriver>(originTrans.gameObject())
        .DoAnchorPosY(target, duration)
        .ClearCompleteAction();
}

// All eight Euler entry points share one driver, so an object has one rotation tween at a time, in
// world or local space.
TivTweenDriverBase& TivTweenExtension::TivTweenDoEuler(engine::Transform& originTrans,
                                                       const engine::Vector3& target, float duration) {
    return DriverOn<TivTweenRotationDriver>(originTrans.gameObject())
        .DoEuler(target, duration)
        .ClearCompleteAction();
}

// The other two angles are read at the start and held: from (10, 20, 40), a target of 30 makes the
// full target (30, 20, 40).
TivTweenDriverBase& TivTweenExtension::TivTweenDoEulerX(engine::Transform& originTrans, float target,
                                                        float duration) {
    return DriverOn<TivTweenRotationDriver>(originTrans.gameObject())
        .DoEulerX(target, duration)
        .ClearCompleteAction();
}

TivTweenDriverBase& TivTweenExtension::TivTweenDoEulerY(engine::Transform& originTrans, float target,
                                                        float duration) {
    return DriverOn<TivTweenRotationDriver>(originTrans.gameObject())
        .DoEulerY(target, duration)
        .ClearCompleteAction();
}

TivTweenDriverBase& TivTweenExtension::TivTweenDoEulerZ(engine::Transform& originTrans, float target,
                                                        float duration) {
    return DriverOn<TivTweenRotationDriver>(originTrans.gameObject())
        .DoEulerZ(target, duration)
        .ClearCompleteAction();
}

TivTweenDriverBase& TivTweenExtension::TivTweenDoLocalEuler(engine::Transform& originTrans,
                                                            const engine::Vector3& target, float duration) {
    return DriverOn<TivTweenRotationDriver>(originTrans.gameObject())
        .DoLocalEuler(target, duration)
        .ClearCompleteAction();
}

// As with the world version, but the two angles held are the local ones, so the result depends on
// the parent's rotation.
TivTweenDriverBase& TivTweenExtension::TivTweenDoLocalEulerX(engine::Transform& originTrans, float target,
                                                             float duration) {
    return DriverOn<TivTweenRotationDriver>(originTrans.gameObject())
        .DoLocalEulerX(target, duration)
        .ClearCompleteAction();
}

TivTweenDriverBase& TivTweenExtension::TivTweenDoLocalEulerY(engine::Transform& originTrans, float target,
                                                             float duration) {
    return DriverOn<TivTweenRotationDriver>(originTrans.gameObject())
        .DoLocalEulerY(target, duration)
        .ClearCompleteAction();
}

TivTweenDriverBase& TivTweenExtension::TivTweenDoLocalEulerZ(engine::Transform& originTrans, float target,
                                                             float duration) {
    return DriverOn<TivTweenRotationDriver>(originTrans.gameObject())
        .DoLocalEulerZ(target, duration)
        .ClearCompleteAction();
}

}  // namespace game::tiv
