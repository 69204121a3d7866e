#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The vibrator of the device the game runs on, shaped like the phone's vibrator service: a plain
// buzz and an on/off pattern for old systems, one-shot and waveform effects with amplitudes for
// newer ones. Durations and timings are milliseconds; a pattern's timings alternate pause and
// vibration, starting with a pause; amplitudes run 0..255. A repeat index below 0 plays once,
// otherwise playback loops back to that index until cancelled. A new call replaces the running one.
// Main thread only; the device plays on its own, callers never wait.
class HapticDevice {
  public:
    HapticDevice();
    virtual ~HapticDevice() = default;
    HapticDevice(const HapticDevice&) = delete;
    HapticDevice& operator=(const HapticDevice&) = delete;

    // Distinct for every device made during the process, so callers that cache what they learnt
    // about a device notice when another one is installed.
    uint64_t serial() const { return serial_; }

    // The operating-system description, as the phone reports it ("Android OS 8.0.0 / API-26 (...)").
    virtual std::string OperatingSystem() const = 0;
    virtual std::string DeviceModel() const = 0;
    // Whether the system's vibrator service is there at all.
    virtual bool HasVibrator() const = 0;
    // Whether the system offers one-shot and waveform effects (the effect class exists).
    virtual bool HasVibrationEffect() const = 0;

    virtual void Vibrate(int64_t milliseconds) = 0;
    virtual void Vibrate(std::span<const int64_t> timings, int repeat) = 0;
    virtual void VibrateOneShot(int64_t milliseconds, int amplitude) = 0;
    virtual void VibrateWaveform(std::span<const int64_t> timings, std::span<const int> amplitudes,
                                 int repeat) = 0;
    virtual void Cancel() = 0;

    // Once per frame, for devices that play timed patterns themselves.
    virtual void Update() {}
    // What the device is and what it played, for state dumps.
    virtual nlohmann::json Describe() const = 0;

  private:
    uint64_t serial_;
};

// One call a device received, with its arguments.
struct HapticCall {
    enum class Kind { Vibrate, Pattern, OneShot, Waveform, Cancel };

    Kind kind = Kind::Vibrate;
    int64_t milliseconds = 0;      // Vibrate, OneShot
    int amplitude = 0;             // OneShot
    std::vector<int64_t> timings;  // Pattern, Waveform
    std::vector<int> amplitudes;   // Waveform
    int repeat = -1;               // Pattern, Waveform

    static HapticCall Plain(int64_t milliseconds);
    static HapticCall Pattern(std::vector<int64_t> timings, int repeat);
    static HapticCall OneShot(int64_t milliseconds, int amplitude);
    static HapticCall Waveform(std::vector<int64_t> timings, std::vector<int> amplitudes, int repeat);
    static HapticCall Cancelled();

    bool operator==(const HapticCall&) const = default;
    nlohmann::json ToJson() const;
    static const char* KindName(Kind kind);
};

// Printed by test failures.
void PrintTo(const HapticCall& call, std::ostream* out);

// A device that plays nothing and remembers every call in order: the headless runner's device and
// the tests' witness. It keeps the latest `capacity` calls so a long run cannot grow without bound;
// totalCalls() counts all of them.
class RecordingHapticDevice : public HapticDevice {
  public:
    static constexpr std::size_t kDefaultCapacity = 4096;

    explicit RecordingHapticDevice(int apiLevel = 26, std::string model = "Recording device",
                                   std::size_t capacity = kDefaultCapacity);

    // Builds an Android-like description holding "API-<level>".
    void SetApiLevel(int apiLevel);
    void SetOperatingSystem(std::string description) { operatingSystem_ = std::move(description); }
    void SetDeviceModel(std::string model) { model_ = std::move(model); }
    void SetHasVibrator(bool on) { hasVibrator_ = on; }
    void SetHasVibrationEffect(bool on) { hasVibrationEffect_ = on; }

    std::string OperatingSystem() const override { return operatingSystem_; }
    std::string DeviceModel() const override { return model_; }
    bool HasVibrator() const override { return hasVibrator_; }
    bool HasVibrationEffect() const override { return hasVibrationEffect_; }

    void Vibrate(int64_t milliseconds) override;
    void Vibrate(std::span<const int64_t> timings, int repeat) override;
    void VibrateOneShot(int64_t milliseconds, int amplitude) override;
    void VibrateWaveform(std::span<const int64_t> timings, std::span<const int> amplitudes,
                         int repeat) override;
    void Cancel() override;

    nlohmann::json Describe() const override;

    // The kept calls, oldest first.
    const std::deque<HapticCall>& calls() const { return calls_; }
    std::vector<HapticCall> CallList() const { return {calls_.begin(), calls_.end()}; }
    std::size_t totalCalls() const { return total_; }
    void Clear();

  private:
    void Record(HapticCall call);

    std::string operatingSystem_;
    std::string model_;
    bool hasVibrator_ = true;
    bool hasVibrationEffect_ = true;
    std::size_t capacity_;
    std::deque<HapticCall> calls_;
    std::size_t total_ = 0;
};

}  // namespace engine
