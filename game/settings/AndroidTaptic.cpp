/*
 * Turns a haptic type into vibrator calls that suit the current device. Haptic picks a duration or
 * a waveform, and the overloads with amplitudes choose between an effect and the plain call by API
 * level and effect support. Both of those answers are cached in statics, which Device clears when
 * another device appears, so the code calls Device before it reads either cache.
 */
#include "game/settings/AndroidTaptic.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"

namespace game {

namespace {
// What the bridge learnt about the device it last set itself up with.
uint64_t g_deviceSerial = 0;
// Empty means not asked yet, which a plain bool could not tell from "no".
std::optional<bool> g_vibrationEffectClass;
}  // namespace

int AndroidTaptic::_sdkVersion = -1;

engine::HapticDevice& AndroidTaptic::Device() {
    engine::HapticDevice* device = engine::Engine::Current().Get<engine::Haptics>().device();
    if (!device) throw engine::MissingReferenceError("AndroidTaptic: no haptic device is installed");
    // Both answers are dropped together; otherwise one device's API level could be paired with
    // another's effect support.
    if (device->serial() != g_deviceSerial) {
        g_deviceSerial = device->serial();
        _sdkVersion = -1;
        g_vibrationEffectClass.reset();
    }
    return *device;
}

bool AndroidTaptic::VibrationEffectClass() {
    // This call comes first because it may reset the cache tested on the next line.
    engine::HapticDevice& device = Device();
    if (!g_vibrationEffectClass) g_vibrationEffectClass = device.HasVibrationEffect();
    return *g_vibrationEffectClass;
}

int AndroidTaptic::ParseSdkVersion(std::string_view operatingSystem) {
    const size_t dash = operatingSystem.find('-');
    if (dash == std::string_view::npos)
        throw std::invalid_argument("no API level in \"" + std::string(operatingSystem) + "\"");
    // For "API-29 (...)" this takes "29 ", and the trimming below leaves "29". The trimming is
    // needed because from_chars does not skip leading blanks and the check below accepts nothing
    // after the number.
    std::string_view digits = operatingSystem.substr(dash + 1, 3);
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!digits.empty() && blank(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && blank(digits.back())) digits.remove_suffix(1);
    int level = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    // A dash at the very end leaves no digits, and a remainder such as "29a" stops before its end;
    // both are refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("no API level in \"" + std::string(operatingSystem) + "\"");
    return level;
}

int AndroidTaptic::SdkVersion() {
    engine::HapticDevice& device = Device();
    // If parsing throws, the cache stays at −1 and the next call tries again.
    if (_sdkVersion == -1) _sdkVersion = ParseSdkVersion(device.OperatingSystem());
    return _sdkVersion;
}

void AndroidTaptic::Vibrate(int64_t milliseconds) {
    engine::HapticDevice& device = Device();
    // A device without a vibrator is passed over silently.
    if (device.HasVibrator()) device.Vibrate(milliseconds);
}

void AndroidTaptic::Vibrate(std::span<const int64_t> pattern, int repeat) {
    engine::HapticDevice& device = Device();
    if (device.HasVibrator()) device.Vibrate(pattern, repeat);
}

void AndroidTaptic::Vibrate(int64_t milliseconds, int amplitude) {
    // Level 25 still takes the plain call and loses the amplitude: a light impact is sent as 20
    // ms, without its 40. Level 26 goes on to the effect check.
    if (SdkVersion() <= kLastPlainApiLevel) {
        Vibrate(milliseconds);
        return;
    }
    engine::HapticDevice& device = Device();
    // The fallback checks for a vibrator again, so a device that has none stays still on this path
    // too.
    if (VibrationEffectClass() && device.HasVibrator())
        device.VibrateOneShot(milliseconds, amplitude);
    else
        Vibrate(milliseconds);
}

void AndroidTaptic::Vibrate(std::span<const int64_t> pattern, std::span<const int> amplitudes, int repeat) {
    if (SdkVersion() <= kLastPlainApiLevel) {
        Vibrate(pattern, repeat);
        return;
    }
    engine::HapticDevice& device = Device();
    // Without effect support the amplitudes are dropped but the rhythm is kept, since the same
    // timings go to the plain call.
    if (VibrationEffectClass() && device.HasVibrator())
        device.VibrateWaveform(pattern, amplitudes, repeat);
    else
        Vibrate(pattern, repeat);
}

void AndroidTaptic::Haptic(HapticTypes type) {
    try {
        switch (type) {
            case HapticTypes::Selection:
            case HapticTypes::LightImpact:
                Vibrate(LightDuration, LightAmplitude);
                break;
            case HapticTypes::MediumImpact:
                Vibrate(MediumDuration, MediumAmplitude);
                break;
            case HapticTypes::HeavyImpact:
                Vibrate(HeavyDuration, HeavyAmplitude);
                break;
            case HapticTypes::Success:
                // The success pattern starts without a pause, vibrates 20 ms at amplitude 40,
                // rests 20 ms, then vibrates 80 ms at 255.
                Vibrate(_successPattern, _successPatternAmplitude, -1);
                break;
            case HapticTypes::Warning:
                Vibrate(_warningPattern, _warningPatternAmplitude, -1);
                break;
            case HapticTypes::Failure:
                Vibrate(_failurePattern, _failurePatternAmplitude, -1);
                break;
        }
    } catch (const engine::MissingReferenceError& e) {
        engine::Log::Error(std::string("AndroidTaptic.Haptic: ") + e.what());
    }
}

}  // namespace game
