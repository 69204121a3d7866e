/*
 * Keeps one switch, its listeners and a cool-down in static members, so callers need no component
 * instance. Creation loads the stored switch through the same setter that a toggle uses, so both
 * paths store the value and notify. A haptic plays only past the switch check; the timed route
 * adds a countdown that needs the per-frame update to run down before it opens again.
 */
#include "game/settings/VibratorManager.h"

#include "engine/core/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/StoredValue.h"
#include "game/settings/AndroidTaptic.h"

namespace game {

std::vector<std::function<void(bool)>> VibratorManager::OnSwitch;
bool VibratorManager::vibratorEnable = false;
float VibratorManager::timer = 0.0f;

namespace {
void Notify(bool value) {
    // By index and by copy: a listener may bind another one while we walk the list.
    for (size_t i = 0; i < VibratorManager::OnSwitch.size(); ++i) {
        auto listener = VibratorManager::OnSwitch[i];
        if (listener) listener(value);
    }
}
}  // namespace

void VibratorManager::VibratorEnable(bool value) {
    vibratorEnable = value;
    engine::Engine::Current().prefs().SetInt(kVibratorEnableKey, value ? 1 : 0);
    if (!OnSwitch.empty()) Notify(value);
}

void VibratorManager::Switch() {
    VibratorEnable(!vibratorEnable);
}

void VibratorManager::BindEvent(std::function<void(bool)> actionEvent) {
    OnSwitch.push_back(std::move(actionEvent));
    Notify(vibratorEnable);
}

void VibratorManager::Trigger(int level) {
    if (!vibratorEnable) return;
    try {
        AndroidTaptic::Haptic(static_cast<HapticTypes>(level));
    } catch (...) {
        // A failed vibration is no reason to stop the hit, purchase or pickup that asked for it.
    }
}

void VibratorManager::UpdateTrigger(int i, float interval) {
    if (timer > 0) return;
    Trigger(i);
    // The cool-down starts even when Trigger played nothing, as with the switch off.
    timer = interval;
}

bool VibratorManager::IsiPad() {
    const engine::HapticDevice* device = engine::Engine::Current().Get<engine::Haptics>().device();
    return device && device->DeviceModel().find("iPad") != std::string::npos;
}

void VibratorManager::OnCreate() {
    // A result other than 1, such as 2, turns the switch off and is stored back as 0.
    VibratorEnable(StoredValue::IntOr(engine::Engine::Current().prefs(), kVibratorEnableKey, 1) == 1);
}

void VibratorManager::OnFrame() {
    // May end below 0: 0.05 after two frames of 0.03 is -0.01, which UpdateTrigger accepts.
    if (timer > 0) timer -= engine::Engine::Current().time().deltaTime;
}

void VibratorManager::OnDestroy() {
    OnSwitch.clear();
    timer = 0.0f;
}

RA_COMPONENT(VibratorManager);

}  // namespace game
