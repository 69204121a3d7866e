/*
 * Owns one device and forwards the frame end and the state dump to it, tolerating an empty slot in
 * both.
 */
#include "engine/platform/Haptics.h"

#include "engine/platform/HapticDeviceChoice.h"

namespace engine {

Haptics::Haptics(Engine& /*engine*/) : device_(ChooseHapticDevice(HapticHost::Headless)) {}

Haptics::~Haptics() = default;

void Haptics::SetDevice(std::unique_ptr<HapticDevice> device) {
    // Destroys the previous device, so pointers taken from device() or recorder() dangle
    // afterwards.
    device_ = std::move(device);
}

RecordingHapticDevice* Haptics::recorder() const {
    return dynamic_cast<RecordingHapticDevice*>(device_.get());
}

void Haptics::EndFrame() {
    if (device_) device_->Update();
}

nlohmann::json Haptics::Describe() const {
    return device_ ? device_->Describe() : nlohmann::json(nullptr);
}

}  // namespace engine
