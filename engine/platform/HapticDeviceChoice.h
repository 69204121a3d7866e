#pragma once
#include <memory>

#include "engine/platform/HapticDevice.h"

namespace engine {

// What the game runs in, as far as vibration is concerned.
enum class HapticHost {
    Headless,  // no device at all: tests, bots, the runner
    Window,    // a desktop window
};

// The one place a vibration device is chosen. Headless: the recorder, answering like a phone of
// API level 26, so state dumps show what a phone would have played. A desktop window: the first
// game controller's rumble. A phone build answers here with its bridge to the system vibrator.
std::unique_ptr<HapticDevice> ChooseHapticDevice(HapticHost host);

}  // namespace engine
