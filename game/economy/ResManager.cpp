/*
 * Keeps a money text in step with the game record and adds picked-up money to that record. A
 * pickup launches an icon whose tween callback does the paying, so the amount is booked through
 * Calculate only on arrival. The record is also compared each frame, which catches changes made
 * elsewhere.
 */
#include "game/economy/ResManager.h"

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "game/economy/CoinManager.h"
#include "game/framework/DataManager.h"
#include "game/presentation/TransformTools.h"
#include "game/settings/VibratorManager.h"

namespace game {

void ResManager::OnCreate() {
    BaseUIManager::OnCreate();
    RefreshMoney();
}

void ResManager::OnFrame() {
    RefreshMoney();
}

void ResManager::RefreshMoney() {
    const Decimal& money = DataManager::gameData.player.Money;
    // Equal decimals can differ in scale, as 1.5 and 1.50 do, so the scale must match too before
    // the old text is kept.
    if (shown_ && *shown_ == money && shown_->Scale() == money.Scale()) return;
    UIMoneyCount->text = money.ToString();
    shown_ = money;
}

void ResManager::MakeMoney(engine::GameObject& money, int moneyCount) {
    const engine::Vector2 u = TransformTools::WorldPosToUgui(money.transform().position());
    engine::Ref<engine::GameObject> icon = &CoinManager::PlaceMoneyIcon(u);
    money.SetActive(false);
    engine::KillTweens(money.transform(), false);
    engine::Ref<ResManager> self = this;
    // The end point is read once at launch, so the icon does not follow a counter that moves
    // later.
    engine::TweenMove(icon->transform(), UIMoneyicon->position(), 1.0f).OnComplete([self, icon, moneyCount] {
        // Cut off on the way (this panel or the icon gone, or the icon hidden): nothing is added.
        if (!self || !icon || !icon->activeSelf()) return;
        self->Calculate(static_cast<float>(moneyCount), 1);
        icon->SetActive(false);
        engine::KillTweens(icon->transform(), false);
        VibratorManager::Trigger(0);
    });
}

void ResManager::Calculate(float money, float ratio) {
    DataManager::gameData.player.Money += Decimal::FromFloat(money * ratio);
    DataManager::UpdateData(&DataManager::gameData);
    RefreshMoney();
}

RA_COMPONENT(ResManager);

}  // namespace game
