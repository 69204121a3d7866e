#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/settings/HapticTypes.h"

namespace engine {
class HapticDevice;
}

namespace game {

// The bridge to the phone's vibrator: the durations, amplitudes and waveforms of each haptic type,
// and the choice between the old plain calls (API level 25 and below, no amplitude) and the
// one-shot and waveform effects. It plays on the engine's current haptic device and sets itself up
// on first use, again whenever another device is installed.
class AndroidTaptic {
  public:
    static constexpr int64_t LightDuration = 20;
    static constexpr int64_t MediumDuration = 40;
    static constexpr int64_t HeavyDuration = 80;
    static constexpr int LightAmplitude = 40;
    static constexpr int MediumAmplitude = 120;
    static constexpr int HeavyAmplitude = 255;

    // Timings alternate pause and vibration, starting with a pause; one amplitude per timing.
    static constexpr std::array<int64_t, 4> _successPattern{0, 20, 20, 80};
    static constexpr std::array<int, 4> _successPatternAmplitude{0, 40, 0, 255};
    static constexpr std::array<int64_t, 4> _warningPattern{0, 80, 20, 40};
    static constexpr std::array<int, 4> _warningPatternAmplitude{0, 255, 0, 120};
    static constexpr std::array<int64_t, 8> _failurePattern{0, 40, 20, 40, 20, 80, 20, 20};
    static constexpr std::array<int, 8> _failurePatternAmplitude{0, 120, 0, 120, 0, 255, 0, 40};

    // The last API level that has no vibration effects.
    static constexpr int kLastPlainApiLevel = 25;

    // Plays one haptic type; any other value plays nothing. A missing-object error on the way is
    // logged here; other errors (such as an unreadable API level) reach the caller.
    static void Haptic(HapticTypes type);

    // One-shot: a plain buzz on old systems, else an effect with the amplitude.
    static void Vibrate(int64_t milliseconds, int amplitude);
    // Waveform: timings only on old systems, else an effect with the amplitudes. Repeat −1 plays once.
    static void Vibrate(std::span<const int64_t> pattern, std::span<const int> amplitudes, int repeat);
    // The plain calls, without amplitude.
    static void Vibrate(int64_t milliseconds);
    static void Vibrate(std::span<const int64_t> pattern, int repeat);

    // The device's API level, read once per device from its operating-system description.
    static int SdkVersion();
    // The number in the three characters after the first "-" ("... / API-29 (...)" gives 29), blanks
    // around it allowed. Throws std::invalid_argument when there is no such number.
    static int ParseSdkVersion(std::string_view operatingSystem);

  private:
    // The engine's current device; a new one drops what was learnt about the old.
    static engine::HapticDevice& Device();
    static bool VibrationEffectClass();

    static int _sdkVersion;  // −1 until read
};

}  // namespace game
