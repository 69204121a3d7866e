/*
 * Finds the slots, the upgrade panel and the weapon bar once, then reads their current fields on
 * each request. The probe holds raw pointers into the scene, so it must not be read after those
 * objects are gone. ReadShop builds on Read and adds the weapon prices.
 */
#include "app/simulate/GameProbe.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/arena/Point.h"
#include "game/attacks/ButtonData.h"
#include "game/economy/CoinManager.h"
#include "game/economy/UpgradePanel.h"

namespace app::simulate {

namespace {
engine::GameObject& Need(engine::Scene& scene, const char* path) {
    engine::GameObject* object = scene.Find(path);
    if (!object) throw std::runtime_error(std::string("the scene has no ") + path);
    return *object;
}
}  // namespace

GameProbe::GameProbe(engine::Scene& scene) {
    slots_ = Need(scene, "Slots").GetComponentsInChildren<game::Point>(true);
    panel_ = Need(scene, "UI/UpgradePanel").GetComponent<game::UpgradePanel>();
    if (!panel_) throw std::runtime_error("UI/UpgradePanel has no UpgradePanel");
    weapons_ = Need(scene, "UI/WeaponBar").GetComponentsInChildren<game::ButtonData>(true);
    // Names follow the order of weapons_, so one index means the same weapon in the names, the
    // look letters and the prices.
    for (const game::ButtonData* weapon : weapons_) weaponNames_.push_back(weapon->gameObject().name);
}

double GameProbe::balance() const {
    return game::CoinManager::coin;
}

Sample GameProbe::Read() const {
    Sample s;
    s.balance = balance();
    // Levels outside the workers array are skipped, which keeps the index in range. Slots at
    // levels 0, 0, 2 and -1 give two workers at level 0 and one at level 2.
    for (const game::Point* slot : slots_)
        if (slot->NowLevel >= 0 && slot->NowLevel < static_cast<int>(s.workers.size()))
            ++s.workers[slot->NowLevel];
    s.ratio = panel_->MoneyRatio;
    s.priceAdd = panel_->AddPeopleNowMoney;
    s.priceMerge = panel_->MergePeopleNowMoney;
    s.priceEarning = panel_->EarningNowMoney;
    // Adds one letter a weapon, in bar order; PurchasesBetween looks for a letter turning into
    // 'O'.
    for (const game::ButtonData* weapon : weapons_) {
        switch (weapon->state) {
            case game::ButtonState::SelectButton:
                s.weapons += 'O';
                break;
            case game::ButtonState::MoneyButton:
                s.weapons += 'S';
                break;
            default:
                s.weapons += 'L';
                break;
        }
    }
    return s;
}

ShopState GameProbe::ReadShop() const {
    ShopState state{Read(), {}};
    for (const game::ButtonData* weapon : weapons_) state.weaponPrices.push_back(weapon->ButtonMoney);
    return state;
}

}  // namespace app::simulate
