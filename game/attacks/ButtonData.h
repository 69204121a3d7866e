#pragma once
#include <string>

#include "engine/scene/Reflect.h"
#include "game/attacks/ButtonState.h"
#include "game/economy/SavedValues.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// One weapon button of the bar: locked, for sale at a price, or owned. Its first child is the
// price label. The state lives in the store under the weapon's name.
class ButtonData : public BaseBehaviour {
  public:
    std::string ButtonNameString;
    float ButtonMoney = 0;
    ButtonState state = ButtonState::LockButton;
    std::string MoneySprite;
    std::string SelectSprite;
    bool EnoughMoney = false;

    void OnStart() override;
    void OnFrame() override;

    void Init();
    void UpdateButtonStage();
    void OnBtnClick();
    void OnBtnClickSelect();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("ButtonNameString", &ButtonData::ButtonNameString);
        t.Field("ButtonMoney", &ButtonData::ButtonMoney, SavedValues::Rule<SavedValues::Kind::WeaponPrice>);
        t.Field("state", &ButtonData::state);
        t.Field("MoneySprite", &ButtonData::MoneySprite);
        t.Field("SelectSprite", &ButtonData::SelectSprite);
        t.Field("EnoughMoney", &ButtonData::EnoughMoney);
    }

  private:
    void StoreState(ButtonState value);
};

}  // namespace game
