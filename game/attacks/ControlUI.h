#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Reflect.h"
#include "game/attacks/ButtonData.h"
#include "game/framework/SingletonManager.h"

namespace game {

// The weapon bar: puts a weapon on sale when a merge first reaches its worker's level, and makes
// a weapon the current one.
class ControlUI : public SingletonManager<ControlUI> {
  public:
    std::vector<engine::Ref<ButtonData>> ButtonList;
    std::string Nowbuttton;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    // The button of that weapon key goes on sale.
    void UpdateButtonState(std::string_view weapon);
    // Stores the name as the current weapon and selects it when it is a weapon of the bar.
    static void UpgradeWeaponMode(std::string_view Name);
    // Every owned button makes itself current when it first starts, so the last one started would
    // win; each start in the bar (its own and every button's) calls this to make the choice that was
    // stored before the run current again, when it names an owned weapon.
    void KeepStoredChoice();
    // Shows the frame (each button's child "Selected") on the button of the current weapon only.
    void ShowCurrentWeapon();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("Nowbuttton", &ControlUI::Nowbuttton);
    }

  private:
    std::string storedChoice_;  // read at creation, before any button's start rewrites it
};

}  // namespace game
