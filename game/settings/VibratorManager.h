#pragma once
#include <functional>
#include <vector>

#include "game/framework/BaseFuncManager.h"

namespace game {

// The vibration service: short haptic feedback unless its stored switch is off. Everything is
// static and called directly (VibratorManager::Trigger(0)); the component reads the switch at
// creation and runs the cool-down of UpdateTrigger once per frame.
class VibratorManager : public BaseFuncManager {
  public:
    // The stored switch: 1 on, anything else off; absent counts as on.
    static constexpr const char* kVibratorEnableKey = "VibratorEnable";
    static constexpr float kDefaultInterval = 0.05f;

    static std::vector<std::function<void(bool)>> OnSwitch;  // told of every change of the switch
    static bool vibratorEnable;
    static float timer;  // seconds of game time left before UpdateTrigger plays again

    static bool VibratorEnable() { return vibratorEnable; }
    // Sets the switch, stores it and tells every listener.
    static void VibratorEnable(bool value);
    static void Switch();
    // Adds the listener, then tells every listener (not only the new one) the current switch.
    static void BindEvent(std::function<void(bool)> actionEvent);

    // Plays haptic type `level` (a HapticTypes value) when the switch is on. Never throws: vibration
    // must not disturb the game.
    static void Trigger(int level);
    // Trigger, at most once per `interval` seconds of game time.
    static void UpdateTrigger(int i, float interval = kDefaultInterval);

    static bool IsiPad();

    void OnCreate() override;
    void OnFrame() override;
    // The listeners belong to the scene that is going away.
    void OnDestroy() override;
};

}  // namespace game
