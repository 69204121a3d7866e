/*
 * Maps the host kind to a new device the caller owns; a value outside the enum falls through to
 * the recorder, so the result is never null.
 */
#include "engine/platform/HapticDeviceChoice.h"

#include "engine/platform/Haptics.h"
#include "engine/platform/SdlRumbleHapticDevice.h"

namespace engine {

std::unique_ptr<HapticDevice> ChooseHapticDevice(HapticHost host) {
    switch (host) {
        case HapticHost::Window:
            return std::make_unique<SdlRumbleHapticDevice>();
        case HapticHost::Headless:
            break;
    }
    return std::make_unique<RecordingHapticDevice>(Haptics::kDefaultApiLevel);
}

}  // namespace engine
