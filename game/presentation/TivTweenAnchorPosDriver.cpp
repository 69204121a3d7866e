/*
 * Moves a rect transform's anchored position at a constant rate. A start stores the target, the
 * time and a speed; OnFrame then adds speed times frame time until the time runs out, snaps to the
 * target and calls the completion action.
 */
#include "game/presentation/TivTweenAnchorPosDriver.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace game::tiv {

engine::RectTransform& TivTweenAnchorPosDriver::rectTransform() {
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
    if (!_rectTransform)
        throw engine::MissingReferenceError("no RectTransform on " + gameObject().Path() + " to move");
    return *_rectTransform;
}

TivTweenDriverBase& TivTweenAnchorPosDriver::DoAnchorPos(const engine::Vector2& target, float duration) {
    tweenDuration = duration;
    _target = target;
    // From x 100 to 300 in 0.5 s gives 400 units a second.
    _speed = (target - rectTransform().anchoredPosition()) / duration;
    return *this;
}

TivTweenDriverBase& TivTweenAnchorPosDriver::DoAnchorPosX(float targetX, float duration) {
    // Y is read now and becomes part of the target, so a vertical tween under way stops there.
    return DoAnchorPos({targetX, rectTransform().anchoredPosition().y}, duration);
}

TivTweenDriverBase& TivTweenAnchorPosDriver::DoAnchorPosY(float targetY, float duration) {
    return DoAnchorPos({rectTransform().anchoredPosition().x, targetY}, duration);
}

void TivTweenAnchorPosDriver::OnFrame() {
    if (tweenDuration <= 0) return;
    const float dt = DeltaTime();
    engine::RectTransform& rect = rectTransform();
    rect.SetAnchoredPosition(rect.anchoredPosition() + _speed * dt);
    if (!CountDown(dt)) return;
    // Frames rarely end exactly on time: three of 0.2 s would carry that example to 340, and this
    // puts it back to 300.
    rect.SetAnchoredPosition(_target);
    InvokeCompleteAction();
}

RA_COMPONENT(TivTweenAnchorPosDriver);

}  // namespace game::tiv
