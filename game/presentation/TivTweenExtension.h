/*
 * Declares the static functions through which tweens are started; the drivers keep their own start
 * methods private and name this class a friend. A call returns at once and the driver does the
 * work in its OnFrame over the following frames. The order is start first, then OnComplete,
 * because every start clears the stored action. Starting with a duration of 0 or less also halts a
 * running tween of the same driver, leaving the property where it is and calling no action.
 */
#pragma once
#include "engine/math/Math.h"
#include "game/presentation/TivTweenDriverBase.h"

namespace engine {
class Image;
class RectTransform;
class Transform;
class GameObject;
}  // namespace engine

namespace game::tiv {

// The drivers' public face. Each entry point finds the driver of its kind on the object (adding one
// the first time), starts it, drops its old completion action and returns it: attach a completion
// action with OnComplete on the result. A duration of 0 or less starts nothing.
class TivTweenExtension {
  public:
    // Targets are end values, not offsets: a target of (2, 2, 2) from scale 1 ends at 2, not at 3.
    static TivTweenDriverBase& TivTweenDoScale(engine::Transform& originTrans, const engine::Vector3& target,
                                               float duration);
    static TivTweenDriverBase& TivTweenDoColor(engine::Image& originTrans, const engine::Color& target,
                                               float duration);
    // The target is the final alpha; the image's other channels are kept.
    static TivTweenDriverBase& TivTweenDoFade(engine::Image& originTrans, float target, float duration);
    static TivTweenDriverBase& TivTweenDoMove(engine::Transform& originTrans, const engine::Vector3& target,
                                              float duration);
    // The target is relative to the parent, so the object still follows a parent that moves during
    // the tween.
    static TivTweenDriverBase& TivTweenDoLocalMove(engine::Transform& originTrans,
                                                   const engine::Vector3& target, float duration);
    static TivTweenDriverBase& TivTweenDoAnchorMove(engine::RectTransform& originTrans,
                                                    const engine::Vector2& target, float duration);
    // Moves one coordinate and holds the other at its value when the call is made.
    static TivTweenDriverBase& TivTweenDoAnchorMoveX(engine::RectTransform& originTrans, float target,
                                                     float duration);
    static TivTweenDriverBase& TivTweenDoAnchorMoveY(engine::RectTransform& originTrans, float target,
                                                     float duration);
    // Angles are in degrees and go through the plain numeric difference: from 0 to 270 turns 270
    // degrees forward, not 90 back.
    static TivTweenDriverBase& TivTweenDoEuler(engine::Transform& originTrans, const engine::Vector3& target,
                                               float duration);
    static TivTweenDriverBase& TivTweenDoEulerX(engine::Transform& originTrans, float target, float duration);
    static TivTweenDriverBase& TivTweenDoEulerY(engine::Transform& originTrans, float target, float duration);
    static TivTweenDriverBase& TivTweenDoEulerZ(engine::Transform& originTrans, float target, float duration);
    static TivTweenDriverBase& TivTweenDoLocalEuler(engine::Transform& originTrans,
                                                    const engine::Vector3& target, float duration);
    static TivTweenDriverBase& TivTweenDoLocalEulerX(engine::Transform& originTrans, float target,
                                                     float duration);
    static TivTweenDriverBase& TivTweenDoLocalEulerY(engine::Transform& originTrans, float target,
                                                     float duration);
    static TivTweenDriverBase& TivTweenDoLocalEulerZ(engine::Transform& originTrans, float target,
                                                     float duration);

  private:
    // Defined in the .cpp file, which is enough because only this class's own functions use it.
    template <class Driver>
    static Driver& DriverOn(engine::GameObject& object);
};

}  // namespace game::tiv
