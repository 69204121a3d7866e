/*
 * Keeps the current weapon in step in three places: the stored name, GameManager::weapon and the
 * frame on the bar's buttons. Clicks, purchases and starting buttons all come in through
 * UpgradeWeaponMode, which works without an instance and then only leaves out the frames. OnCreate
 * saves the earlier choice for KeepStoredChoice to put back during start-up.
 */
#include "game/attacks/ControlUI.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/GameManager.h"
#include "game/framework/NameCode.h"
#include "game/framework/StoredValue.h"
#include "game/presentation/DevToast.h"

namespace game {

namespace {
constexpr std::pair<const char*, WeaponType> kWeapons[] = {
    {"Knife", WeaponType::Knife},       {"BaseballBit", WeaponType::BaseballBit},
    {"Shuriken", WeaponType::Shuriken}, {"ShurikenBig", WeaponType::ShurikenBig},
    {"Axe", WeaponType::Axe},           {"Grenade", WeaponType::Grenade},
    {"Hatchet", WeaponType::Hatchet},   {"Revolver", WeaponType::Revolver},
    {"Cleaver", WeaponType::Cleaver},
};
constexpr const char* kSelectedMark = "Selected";
// What the developer key P puts on sale, in this order.
constexpr const char* kDeveloperUnlocks[] = {"Revolver", "Axe",      "Knife",
                                             "Cleaver",  "Shuriken", "ShurikenBig"};
}  // namespace

void ControlUI::UpgradeWeaponMode(std::string_view Name) {
    // The name is stored even when kWeapons lacks it; GameManager::weapon then keeps its old
    // value.
    engine::Engine::Current().prefs().SetString(NameCode::Nowbuttton, Name);
    for (const auto& [name, type] : kWeapons)
        if (Name == name) GameManager::weapon = type;
    if (instance) instance->ShowCurrentWeapon();
}

void ControlUI::ShowCurrentWeapon() {
    for (const auto& button : ButtonList) {
        if (!button) continue;
        engine::Transform* mark = button->transform().Find(kSelectedMark);
        if (!mark) continue;
        bool current = false;
        for (const auto& [name, type] : kWeapons)
            if (button->ButtonNameString == name) current = type == GameManager::weapon;
        // A current weapon that is not owned gets no frame, so a stored name alone never marks a
        // locked or for-sale button.
        mark->gameObject().SetActive(current && button->state == ButtonState::SelectButton);
    }
}

void ControlUI::OnCreate() {
    SingletonManager<ControlUI>::OnCreate();
    if (!IsRegistered()) return;
    storedChoice_ = StoredValue::TextOr(engine::Engine::Current().prefs(), NameCode::Nowbuttton,
                                        NameCode::PoolBaseballBit);
}

void ControlUI::KeepStoredChoice() {
    // With Axe as the saved choice and Axe stored as 3, Axe becomes current again after Knife's
    // start. With Axe at 2 nothing is written, and the weapon made current last stays.
    if (StoredValue::AsInt(engine::Engine::Current().prefs(), storedChoice_).value !=
        static_cast<int>(ButtonState::SelectButton))
        return;
    UpgradeWeaponMode(storedChoice_);
}

void ControlUI::OnStart() {
    Nowbuttton = engine::Engine::Current().prefs().GetString(NameCode::Nowbuttton, NameCode::PoolBaseballBit);
    UpgradeWeaponMode(Nowbuttton);
    ButtonList.clear();
    for (ButtonData* button : gameObject().GetComponentsInChildren<ButtonData>(false))
        ButtonList.emplace_back(button);
    KeepStoredChoice();
    // Still needed after KeepStoredChoice, which may return early: the first UpgradeWeaponMode
    // call above ran before the list was filled.
    ShowCurrentWeapon();
}

void ControlUI::OnFrame() {
    engine::Engine& engine = engine::Engine::Current();
    if (!engine.developerMode() || !engine.input().GetKeyDown("p")) return;
    for (const char* weapon : kDeveloperUnlocks) UpdateButtonState(weapon);
    DevToast::Show("weapons on sale");
}

void ControlUI::UpdateButtonState(std::string_view weapon) {
    for (const auto& button : ButtonList) {
        if (button->ButtonNameString != weapon) continue;
        // The old state is not looked at: an owned weapon goes back on sale too, and
        // UpdateButtonStage stores 2 over its 3.
        button->state = ButtonState::MoneyButton;
        button->UpdateButtonStage();
    }
}

RA_COMPONENT(ControlUI);

}  // namespace game
