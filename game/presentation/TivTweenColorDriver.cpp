/*
 * Tweens an image's colour at a constant rate per channel. A start copies the shown colour into
 * _nowColor and derives a speed; OnFrame advances that copy, writes it to the image and ends on
 * the exact target.
 */
#include "game/presentation/TivTweenColorDriver.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace game::tiv {

namespace {
engine::Vector4 ToVector(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}
engine::Color ToColor(const engine::Vector4& v) {
    return {v.x, v.y, v.z, v.w};
}
}  // namespace

engine::Image& TivTweenColorDriver::image() {
    if (!_image) _image = GetComponent<engine::Image>();
    if (!_image) throw engine::MissingReferenceError("no Image on " + gameObject().Path() + " to colour");
    return *_image;
}

TivTweenDriverBase& TivTweenColorDriver::DoColor(const engine::Color& target, float duration) {
    tweenDuration = duration;
    _target = target;
    _targetColor = ToVector(target);
    _nowColor = ToVector(image().color);
    // Fading alpha from 1 to 0 in 0.5 s gives -2 a second, so a 0.1 s frame takes it to 0.8.
    _speed = (_targetColor - _nowColor) / duration;
    return *this;
}

TivTweenDriverBase& TivTweenColorDriver::DoFade(float targetFade, float duration) {
    // Red, green and blue start and end equal, so their speed is zero.
    engine::Color target = image().color;
    target.a = targetFade;
    return DoColor(target, duration);
}

void TivTweenColorDriver::OnFrame() {
    if (tweenDuration <= 0) return;
    const float dt = DeltaTime();
    _nowColor += _speed * dt;
    engine::Image& shown = image();
    shown.color = ToColor(_nowColor);
    if (!CountDown(dt)) return;
    // Replaces the overshoot or rounding left by the last step before the completion action sees
    // the image.
    shown.color = ToColor(_targetColor);
    InvokeCompleteAction();
}

RA_COMPONENT(TivTweenColorDriver);

}  // namespace game::tiv
