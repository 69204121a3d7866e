#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/HapticDevice.h"

struct _SDL_GameController;

namespace engine {

// Plays a vibration pattern as rumble segments on a millisecond clock. Kept apart from SDL so the
// timing can be checked without a pad: the device feeds it the clock and forwards what it asks for.
class RumbleTimeline {
  public:
    struct Command {
        uint16_t strength = 0;  // 0 stops the rumble
        uint32_t milliseconds = 0;
        bool operator==(const Command&) const = default;
    };

    // The strength a plain buzz or an on/off pattern uses; such calls carry no amplitude.
    static constexpr int kDefaultAmplitude = 255;
    // Amplitude 0..255 (clamped) to rumble strength 0..0xFFFF.
    static uint16_t Strength(int amplitude);

    // Replaces whatever was playing. Timings alternate pause and vibration, starting with a pause; a
    // missing amplitude counts as 0, a negative timing as 0. Repeat >= 0 loops back to that index.
    void Start(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat, uint64_t now);
    // Forgets the pattern; the caller stops the pad itself.
    void Stop();
    // The command due at `now`: the start of a vibration segment (lasting to its planned end, so a
    // late frame does not stretch it), or a stop when a pause begins while an earlier rumble runs.
    std::optional<Command> Update(uint64_t now);
    bool playing() const { return playing_; }

  private:
    std::vector<int64_t> timings_;
    std::vector<int> amplitudes_;
    int repeat_ = -1;
    int64_t loopLength_ = 0;  // from the repeat index to the end
    size_t index_ = 0;
    uint64_t segmentStart_ = 0;
    uint64_t segment_ = 0;  // counts segments entered, so each one fires once
    uint64_t fired_ = 0;
    uint64_t rumbleEnd_ = 0;
    bool playing_ = false;
};

// The desktop's vibrator: the first game controller's rumble, with the phone's durations and
// amplitudes. It answers like a phone with effects (API level 26), so the game takes the amplitude
// path. Without a pad it plays nothing; a pad plugged in later is found within a second.
// Starts SDL's game-controller subsystem if nobody has, and stops it again when destroyed.
class SdlRumbleHapticDevice : public HapticDevice {
  public:
    static constexpr int kApiLevel = 26;

    SdlRumbleHapticDevice();
    ~SdlRumbleHapticDevice() override;

    std::string OperatingSystem() const override;
    std::string DeviceModel() const override;
    bool HasVibrator() const override { return true; }
    bool HasVibrationEffect() const override { return true; }

    void Vibrate(int64_t milliseconds) override;
    void Vibrate(std::span<const int64_t> timings, int repeat) override;
    void VibrateOneShot(int64_t milliseconds, int amplitude) override;
    void VibrateWaveform(std::span<const int64_t> timings, std::span<const int> amplitudes,
                         int repeat) override;
    void Cancel() override;

    void Update() override;
    nlohmann::json Describe() const override;

    bool available() const { return available_; }  // the controller subsystem started
    bool hasPad() const { return pad_ != nullptr; }
    bool playing() const { return timeline_.playing(); }
    uint64_t rumblesSent() const { return rumblesSent_; }

  private:
    void Play(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat);
    void RefreshPad(uint64_t now);
    void Send(const RumbleTimeline::Command& command);

    bool available_ = false;
    bool ownsSubsystem_ = false;
    _SDL_GameController* pad_ = nullptr;
    uint64_t nextScan_ = 0;
    RumbleTimeline timeline_;
    uint64_t rumblesSent_ = 0;
};

}  // namespace engine
