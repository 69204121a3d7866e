/*
 * Shows on a weapon button whether the balance covers its price, and answers a tap when it does
 * not. OnFrame compares the live balance with the look on show and calls ShowAffordable only on a
 * change, while ButtonData::OnBtnClick calls Deny. Both change the price colour, so each goes
 * through StopFlash first, and both rely on the rest look that OnStart records.
 */
#include "game/attacks/WeaponButtonFeedback.h"

#include <cmath>
#include <numbers>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/attacks/ButtonData.h"
#include "game/economy/CoinManager.h"
#include "game/framework/NameCode.h"
#include "game/settings/AudioManager.h"

namespace game {

namespace {
// Swings of the denied shake within its time.
constexpr float kShakeSwings = 3;
}  // namespace

void WeaponButtonFeedback::OnStart() {
    data_ = GetComponent<ButtonData>();
    engine::GameObject& label = transform().GetChild(0).gameObject();
    price_ = label.GetComponent<engine::Text>();
    tag_ = label.GetComponent<engine::Image>();
    if (!data_ || !price_ || !tag_)
        throw engine::MissingReferenceError(
            "weapon button " + gameObject().Path() +
            " needs a ButtonData and a price label with a tag image and a text");
    // Recorded before the tweens here touch them; read later, a colour or scale caught halfway
    // would become the new rest look.
    priceColor_ = price_->color;
    restScale_ = transform().localScale();
}

void WeaponButtonFeedback::OnFrame() {
    // The live balance, not the button's clickable flag: that one never turns off again.
    const bool affordable =
        data_->state == ButtonState::MoneyButton && data_->ButtonMoney <= CoinManager::coin;
    if (affordable != affordable_) ShowAffordable(affordable);
}

void WeaponButtonFeedback::ShowAffordable(bool on) {
    // Set before StopFlash, which picks the price colour by it.
    affordable_ = on;
    StopFlash();  // and sets the price colour of the look
    tag_->SetEnabled(on);
    pulse_.Kill();
    // A pulse can be killed anywhere between its two ends; without this reset the button would
    // stay enlarged, and the next pulse would start from there.
    transform().SetLocalScale(restScale_);
    if (!on) return;
    pulse_ = engine::TweenScale(transform(), restScale_ * pulseScale, pulseSeconds)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetUnscaled();
}

void WeaponButtonFeedback::StopFlash() {
    flash_.Kill();
    price_->color = affordable_ ? affordablePriceColor : priceColor_;
}

void WeaponButtonFeedback::Deny() {
    StopFlash();
    // Ends on the scene's colour, since a denied price is one the balance does not cover. By
    // default, two flashes of 0.25 s take half a second.
    flash_ = engine::TweenFromTo(deniedPriceColor, priceColor_, flashSeconds,
                                 [this](const engine::Color& c) { price_->color = c; })
                 .SetEase(engine::Ease::InQuad)  // red for most of each flash, then back at once
                 .SetLoops(2)
                 .SetTarget(*this)
                 .SetUnscaled();
    shake_.Kill();
    // A swing that dies away, ending level.
    shake_ = engine::TweenFromTo(0.0f, 1.0f, shakeSeconds,
                                 [this](float t) {
                                     // With the defaults the first peak comes near t = 1/12, at
                                     // about 9 * 11/12 = 8.25 degrees; at t = 1 the factor 1 - t
                                     // is 0.
                                     const float swing =
                                         std::sin(t * 2 * std::numbers::pi_v<float> * kShakeSwings);
                                     transform().SetLocalEulerAngles({0, 0, shakeDegrees * swing * (1 - t)});
                                 })
                 .SetEase(engine::Ease::Linear)
                 .SetTarget(*this)
                 .SetUnscaled();
    AudioManager::Play(NameCode::SoundDenied);
}

RA_COMPONENT(WeaponButtonFeedback);

}  // namespace game
