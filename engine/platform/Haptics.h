#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Subsystem.h"
#include "engine/platform/HapticDevice.h"

namespace engine {

class Engine;

// The engine's current vibration device. It starts as the headless choice (HapticDeviceChoice.h): a
// recorder that answers like an Android phone of kDefaultApiLevel, so headless runs and tests
// exercise the phone's code path; the windowed game installs the window's choice. Devices that play timed
// patterns are updated at the end of each frame.
class Haptics : public Subsystem {
  public:
    static constexpr int kDefaultApiLevel = 26;

    explicit Haptics(Engine& engine);
    ~Haptics() override;

    // Null only if someone installed no device; callers treat that as a missing object.
    HapticDevice* device() const { return device_.get(); }
    void SetDevice(std::unique_ptr<HapticDevice> device);
    // The installed device when it is the recorder, else null.
    RecordingHapticDevice* recorder() const;

    void EndFrame() override;

    // The device and what it played, for the state dump.
    nlohmann::json Describe() const;

  private:
    std::unique_ptr<HapticDevice> device_;
};

}  // namespace engine
