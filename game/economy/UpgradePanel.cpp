/*
 * Turns three button clicks into purchases whose rising prices are kept in the preferences. Init
 * reads the prices and the earnings ratio back, and a click handler then plays its feedback, acts,
 * pays, raises the price, stores price and count, and lights the buttons again. The handlers test
 * neither balance nor slots themselves, so the interactable flags set by RefreshButtons are the
 * gate in front of them. The keys go to the store as they are, without a scene name.
 */
#include "game/economy/UpgradePanel.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/arena/ControlPoint.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MagicTools.h"
#include "game/economy/SavedValues.h"
#include "game/framework/NameCode.h"
#include "game/framework/StoredValue.h"
#include "game/settings/AudioManager.h"
#include "game/settings/VibratorManager.h"

namespace game {

namespace {
engine::Prefs& Store() {
    return engine::Engine::Current().prefs();
}
}  // namespace

float UpgradePanel::RaisePrice(float price, float factor) {
    const float product = price * factor;
    // Converting a float outside the int32 range is undefined, so the limits are tested on the
    // product before the cast. NaN fails both comparisons and would reach the cast, hence its own
    // return. As a float the int32 maximum rounds to 2147483648, which the upper test uses as its
    // bound. In range, 50 × 1.03 is about 51.5 and gives 51.
    if (std::isnan(product)) return 0;
    if (product >= 2147483647.0f) return static_cast<float>(std::numeric_limits<int32_t>::max());
    if (product <= -2147483648.0f) return static_cast<float>(std::numeric_limits<int32_t>::min());
    return static_cast<float>(static_cast<int32_t>(product));
}

void UpgradePanel::OnCreate() {
    // The listeners capture this, so the buttons must not fire once the panel is gone.
    btn_AddPeople->AddListener([this] { UpgradeAdd(); });
    btn_MergePeople->AddListener([this] { UpgradeMerge(); });
    btn_Earning->AddListener([this] { UpgradeMoneyValue(); });
}

void UpgradePanel::SetPriceText(engine::Text& text, float price) {
    text.text = "$" + MagicTools::ConvertToKMGString(price, 2);
}

void UpgradePanel::Init() {
    engine::Prefs& store = Store();
    // A stored value the game cannot use falls back to the scene's.
    auto load = [&store](const char* key, SavedValues::Kind kind, float fallback) {
        const auto stored = static_cast<float>(StoredValue::NumberOr(store, key, fallback));
        return SavedValues::Checked(key, kind, stored, fallback);
    };
    using SavedValues::Kind;
    AddPeopleNowMoney = load(NameCode::AddPeopleNowMoney, Kind::Price, AddPeopleNowMoney);
    MergePeopleNowMoney = load(NameCode::MergePeopleNowMoney, Kind::Price, MergePeopleNowMoney);
    EarningNowMoney = load(NameCode::EarningNowMoney, Kind::Price, EarningNowMoney);
    // The prices pass their own field as fallback, so the scene's values have to be in place by
    // now; the ratio falls back to a fixed 1.
    MoneyRatio = load(NameCode::MoneyRatio, Kind::Ratio, 1.0f);
    SetPriceText(*needMoney_AddPeople, AddPeopleNowMoney);
    SetPriceText(*needMoney_MergePeople, MergePeopleNowMoney);
    SetPriceText(*needMoney_Earning, EarningNowMoney);
    UpadteUpgradePanel();
}

void UpgradePanel::UpadteUpgradePanel() {
    RefreshButtons();
    // At or past the maximum the factor is overwritten, so a price of 250 then goes to 257 at the
    // next purchase.
    if (addPeopleLeve1 >= maxaddPeopleLeve1) AddPeopleratio = 1.03f;
    if (mergePeopleLeve1 >= maxmergePeopleLeve1) MergePeopleratio = 1.03f;
    if (earningLeve1 >= maxearningLeve1) Earningratio = 1.03f;
}

void UpgradePanel::RefreshButtons() {
    const double coin = CoinManager::coin;
    ControlPoint& slots = *ControlPoint::instance;
    // The slot queries run only when the price is covered, and stop once the answer is known.
    btn_AddPeople->interactable = AddPeopleNowMoney <= coin && slots.JujedClose();
    // JudgeRotate alone is enough to allow a merge, and is asked only when the pair of queries
    // before it fails.
    btn_MergePeople->interactable =
        MergePeopleNowMoney <= coin &&
        ((slots.JudgeFiXPeople1() && slots.JujedRemoteEmpty()) || slots.JudgeRotate());
    btn_Earning->interactable = EarningNowMoney <= coin;
}

void UpgradePanel::UpgradeAdd() {
    VibratorManager::Trigger(0);
    AudioManager::Play("upgrade");
    ControlPoint::instance->FindEmpty();
    // Paying comes before RaisePrice because both use the same field: at 100 with factor 1.5 the
    // purchase takes 100, then shows and stores 150.
    CoinManager::instance->UpdateMoney(-AddPeopleNowMoney);
    AddPeopleNowMoney = RaisePrice(AddPeopleNowMoney, AddPeopleratio);
    SetPriceText(*needMoney_AddPeople, AddPeopleNowMoney);
    Store().SetFloat(NameCode::AddPeopleNowMoney, AddPeopleNowMoney);
    addPeopleLeve1 += 1;
    Store().SetInt(NameCode::addPeopleLeve1, addPeopleLeve1);
    RefreshButtons();
}

void UpgradePanel::UpgradeMerge() {
    VibratorManager::Trigger(0);
    AudioManager::Play("upgrade");
    ControlPoint& slots = *ControlPoint::instance;
    // Both judging calls run before FiXPeople and their answers are not looked at here, so the
    // click relies on the state that enabled the button.
    slots.JudgeFiXPeople();
    slots.JudgeRotate();
    slots.FiXPeople();
    CoinManager::instance->UpdateMoney(-MergePeopleNowMoney);
    MergePeopleNowMoney = RaisePrice(MergePeopleNowMoney, MergePeopleratio);
    SetPriceText(*needMoney_MergePeople, MergePeopleNowMoney);
    Store().SetFloat(NameCode::MergePeopleNowMoney, MergePeopleNowMoney);
    mergePeopleLeve1 += 1;
    Store().SetInt(NameCode::mergePeopleLeve1, mergePeopleLeve1);
    RefreshButtons();
}

void UpgradePanel::UpgradeMoneyValue() {
    VibratorManager::Trigger(0);
    AudioManager::Play("upgrade");
    // The ratio grows by addition (1, 1.2, 1.4) while the price is multiplied.
    MoneyRatio += 0.2f;
    Store().SetFloat(NameCode::MoneyRatio, MoneyRatio);
    CoinManager::instance->UpdateMoney(-EarningNowMoney);
    EarningNowMoney = RaisePrice(EarningNowMoney, Earningratio);
    SetPriceText(*needMoney_Earning, EarningNowMoney);
    Store().SetFloat(NameCode::EarningNowMoney, EarningNowMoney);
    earningLeve1 += 1;
    Store().SetInt(NameCode::earningLeve1, earningLeve1);
    RefreshButtons();
}

RA_COMPONENT(UpgradePanel);

}  // namespace game
