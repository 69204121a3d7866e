#pragma once
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/framework/BaseBehaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class ButtonData;

// What a weapon button on sale tells the player beyond its state: while the balance covers the
// price, a bright tag behind the price and a gentle pulse; a tap the balance does not cover flashes
// the price red, shakes the button and plays the "denied" sound. The tag is an image on the price
// label, drawn under its text, switched off in the scene.
class WeaponButtonFeedback : public BaseBehaviour {
  public:
    engine::Color affordablePriceColor{0.05f, 0.17f, 0.08f, 1};
    engine::Color deniedPriceColor{1, 0.2f, 0.2f, 1};
    float pulseScale = 1.08f;
    float pulseSeconds = 0.5f;  // one way; the pulse goes there and back
    float shakeDegrees = 9;
    float shakeSeconds = 0.4f;
    float flashSeconds = 0.25f;  // one of the two red flashes

    void OnStart() override;
    void OnFrame() override;

    // The answer to a tap on a for-sale button the balance does not cover.
    void Deny();
    // The affordable look is on: the tag shows and the button pulses.
    bool affordableShown() const { return affordable_; }

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("affordablePriceColor", &WeaponButtonFeedback::affordablePriceColor);
        t.Field("deniedPriceColor", &WeaponButtonFeedback::deniedPriceColor);
        t.Field("pulseScale", &WeaponButtonFeedback::pulseScale);
        t.Field("pulseSeconds", &WeaponButtonFeedback::pulseSeconds);
        t.Field("shakeDegrees", &WeaponButtonFeedback::shakeDegrees);
        t.Field("shakeSeconds", &WeaponButtonFeedback::shakeSeconds);
        t.Field("flashSeconds", &WeaponButtonFeedback::flashSeconds);
    }

  private:
    void ShowAffordable(bool on);
    void StopFlash();

    engine::Ref<ButtonData> data_;
    engine::Ref<engine::Text> price_;
    engine::Ref<engine::Image> tag_;
    engine::Color priceColor_;  // the scene's price colour, what a flash returns to
    engine::Vector3 restScale_{1, 1, 1};
    bool affordable_ = false;
    engine::Tween pulse_, shake_, flash_;
};

}  // namespace game
