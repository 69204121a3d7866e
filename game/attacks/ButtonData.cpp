/*
 * Takes a weapon button from locked through for sale to owned, with its state stored under the
 * weapon's name. OnStart reads the state, hooks up the clicks and draws the look, then has
 * ControlUI restore the stored choice, because drawing an owned button makes its weapon current.
 * OnFrame opens a for-sale button to clicks once the balance covers the price. A buying click pays
 * through CoinManager before the new state is stored and drawn.
 */
#include "game/attacks/ButtonData.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/attacks/ControlUI.h"
#include "game/attacks/WeaponButtonFeedback.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MagicTools.h"
#include "game/framework/NameCode.h"
#include "game/framework/StoredValue.h"
#include "game/settings/AudioManager.h"

namespace game {

namespace {
engine::Prefs& Store() {
    return engine::Engine::Current().prefs();
}

// A weapon's stored state; missing is locked, and so is what is no state (a damaged save), said once.
ButtonState StoredState(const std::string& key) {
    const StoredValue::Read<int> read = StoredValue::AsInt(Store(), key);
    const int value = read.value.value_or(static_cast<int>(ButtonState::LockButton));
    std::string problem = read.problem;
    // A number can read well and still be no state: 7 gets a problem text here, is reported below
    // and ends as locked. This keeps the cast within the enum's values.
    if (problem.empty() && (value < 1 || value > 3))
        problem = "a weapon's state is 1 locked, 2 for sale or 3 owned";
    if (problem.empty()) return static_cast<ButtonState>(value);
    StoredValue::SayNotUsable(key, read.shown, problem, "the weapon stays locked");
    return ButtonState::LockButton;
}

template <class T>
T& Need(engine::Component& owner, T* found, const char* what) {
    if (!found)
        throw engine::MissingReferenceError("weapon button " + owner.gameObject().Path() + " has no " + what);
    return *found;
}
}  // namespace

void ButtonData::StoreState(ButtonState value) {
    Store().SetInt(ButtonNameString, static_cast<int>(value));
}

void ButtonData::OnStart() {
    Init();
    UpdateButtonStage();
    if (ControlUI::instance) ControlUI::instance->KeepStoredChoice();
}

void ButtonData::Init() {
    // This weapon is owned from the start: 3 is written over whatever was stored, so checks that
    // read the store accept it too.
    if (ButtonNameString == NameCode::PoolBaseballBit) {
        state = ButtonState::SelectButton;
        StoreState(state);
    } else {
        state = StoredState(ButtonNameString);
    }
    engine::Button& button = Need(*this, GetComponent<engine::Button>(), "button");
    button.AddListener([this] { OnBtnClickSelect(); });
    button.AddListener([this] { OnBtnClick(); });
}

void ButtonData::UpdateButtonStage() {
    engine::Transform& label = transform().GetChild(0);
    switch (state) {
        case ButtonState::SelectButton:
            label.gameObject().SetActive(false);
            Need(*this, GetComponent<engine::Image>(), "image").sprite = SelectSprite;
            ControlUI::UpgradeWeaponMode(ButtonNameString);
            break;
        case ButtonState::MoneyButton:
            // Stored here because ControlUI::UpdateButtonState sets only the member; without this
            // the sale would be forgotten by the next run.
            StoreState(ButtonState::MoneyButton);
            Need(*this, GetComponent<engine::Image>(), "image").sprite = MoneySprite;
            label.gameObject().SetActive(true);
            Need(*this, label.gameObject().GetComponent<engine::Text>(), "price text").text =
                MagicTools::ConvertToKMGString(ButtonMoney, 2);
            Need(*this, GetComponent<engine::Button>(), "button").interactable = EnoughMoney;
            break;
        case ButtonState::LockButton:
        default:
            // A locked button (or a damaged state) keeps the look the scene gives it.
            break;
    }
}

void ButtonData::OnFrame() {
    // EnoughMoney is a latch that nothing here turns back, so the button stays clickable if the
    // balance drops later. OnBtnClick therefore compares the price again.
    if (ButtonMoney <= CoinManager::coin && !EnoughMoney && state == ButtonState::MoneyButton) {
        EnoughMoney = true;
        StoreState(ButtonState::MoneyButton);
        UpdateButtonStage();
    }
}

void ButtonData::OnBtnClick() {
    if (state != ButtonState::MoneyButton) return;
    engine::Log::Info("buy weapon " + ButtonNameString);
    if (ButtonMoney > CoinManager::coin) {
        // Still clickable once the balance has covered the price; say why nothing is bought.
        if (auto* feedback = GetComponent<WeaponButtonFeedback>()) feedback->Deny();
        return;
    }
    // UpdateMoney multiplies gains only, so the price is taken as it stands: 500 off a balance of
    // 800 leaves 300.
    CoinManager::instance->UpdateMoney(-ButtonMoney);
    state = ButtonState::SelectButton;
    StoreState(state);
    AudioManager::Play("coin");
    UpdateButtonStage();
}

void ButtonData::OnBtnClickSelect() {
    // Asks the store, not the member. A key without a value gives an empty optional, which differs
    // from 3, so nothing is selected.
    if (StoredValue::AsInt(Store(), ButtonNameString).value != static_cast<int>(ButtonState::SelectButton))
        return;
    engine::Log::Info("select weapon " + ButtonNameString);
    ControlUI::UpgradeWeaponMode(ButtonNameString);
}

RA_COMPONENT(ButtonData);

}  // namespace game
