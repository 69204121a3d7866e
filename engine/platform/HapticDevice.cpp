/*
 * Describes vibrator calls as plain values and provides a device that records them instead of
 * playing them. Each playing method of the recorder builds a HapticCall through the matching
 * factory and passes it to Record, which keeps the newest in a bounded queue. Fields a kind does
 * not use stay at their defaults, so two calls built alike compare equal. Describe turns the
 * settings and the kept calls into one JSON object.
 */
#include "engine/platform/HapticDevice.h"

#include <atomic>
#include <ostream>

namespace engine {

namespace {
// Starts at 1, which leaves 0 free to mean that no device has been seen.
std::atomic<uint64_t> g_nextSerial{1};
}  // namespace

// The atomic increment gives distinct serials even to devices made on different threads.
HapticDevice::HapticDevice() : serial_(g_nextSerial++) {}

HapticCall HapticCall::Plain(int64_t milliseconds) {
    HapticCall call;
    call.kind = Kind::Vibrate;
    call.milliseconds = milliseconds;
    return call;
}

HapticCall HapticCall::Pattern(std::vector<int64_t> timings, int repeat) {
    HapticCall call;
    call.kind = Kind::Pattern;
    call.timings = std::move(timings);
    call.repeat = repeat;
    return call;
}

HapticCall HapticCall::OneShot(int64_t milliseconds, int amplitude) {
    HapticCall call;
    call.kind = Kind::OneShot;
    call.milliseconds = milliseconds;
    call.amplitude = amplitude;
    return call;
}

HapticCall HapticCall::Waveform(std::vector<int64_t> timings, std::vector<int> amplitudes, int repeat) {
    HapticCall call;
    call.kind = Kind::Waveform;
    call.timings = std::move(timings);
    call.amplitudes = std::move(amplitudes);
    call.repeat = repeat;
    return call;
}

HapticCall HapticCall::Cancelled() {
    HapticCall call;
    call.kind = Kind::Cancel;
    return call;
}

const char* HapticCall::KindName(Kind kind) {
    switch (kind) {
        case Kind::Vibrate:
            return "vibrate";
        case Kind::Pattern:
            return "pattern";
        case Kind::OneShot:
            return "oneShot";
        case Kind::Waveform:
            return "waveform";
        case Kind::Cancel:
            return "cancel";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind is left out.
    return "?";
}

// Writes only the fields the kind uses: OneShot(40, 128) gives kind "oneShot", milliseconds 40 and
// amplitude 128, while a cancel gives its kind alone.
nlohmann::json HapticCall::ToJson() const {
    nlohmann::json j;
    j["kind"] = KindName(kind);
    switch (kind) {
        case Kind::Vibrate:
            j["milliseconds"] = milliseconds;
            break;
        case Kind::OneShot:
            j["milliseconds"] = milliseconds;
            j["amplitude"] = amplitude;
            break;
        case Kind::Pattern:
            j["timings"] = timings;
            j["repeat"] = repeat;
            break;
        case Kind::Waveform:
            j["timings"] = timings;
            j["amplitudes"] = amplitudes;
            j["repeat"] = repeat;
            break;
        case Kind::Cancel:
            break;
    }
    return j;
}

void PrintTo(const HapticCall& call, std::ostream* out) {
    *out << call.ToJson().dump();
}

// A capacity of 0 becomes 1; with 0, the first Record would pop from an empty queue.
RecordingHapticDevice::RecordingHapticDevice(int apiLevel, std::string model, std::size_t capacity)
    : model_(std::move(model)), capacity_(capacity == 0 ? 1 : capacity) {
    SetApiLevel(apiLevel);
}

// Replaces the whole description, also one given to SetOperatingSystem. hasVibrationEffect_ does
// not follow the level and is set on its own.
void RecordingHapticDevice::SetApiLevel(int apiLevel) {
    operatingSystem_ = "Android OS / API-" + std::to_string(apiLevel) + " (recording)";
}

void RecordingHapticDevice::Vibrate(int64_t milliseconds) {
    Record(HapticCall::Plain(milliseconds));
}

// The span only borrows the caller's memory, so the timings are copied into the record.
void RecordingHapticDevice::Vibrate(std::span<const int64_t> timings, int repeat) {
    Record(HapticCall::Pattern({timings.begin(), timings.end()}, repeat));
}

void RecordingHapticDevice::VibrateOneShot(int64_t milliseconds, int amplitude) {
    Record(HapticCall::OneShot(milliseconds, amplitude));
}

void RecordingHapticDevice::VibrateWaveform(std::span<const int64_t> timings, std::span<const int> amplitudes,
                                            int repeat) {
    Record(HapticCall::Waveform({timings.begin(), timings.end()}, {amplitudes.begin(), amplitudes.end()},
                                repeat));
}

void RecordingHapticDevice::Cancel() {
    Record(HapticCall::Cancelled());
}

void RecordingHapticDevice::Record(HapticCall call) {
    // Makes room before adding: with capacity 3, five calls leave the last three here and total_
    // at 5.
    if (calls_.size() == capacity_) calls_.pop_front();
    calls_.push_back(std::move(call));
    ++total_;
}

// Restarts the count along with the list; the device's settings and serial stay.
void RecordingHapticDevice::Clear() {
    calls_.clear();
    total_ = 0;
}

nlohmann::json RecordingHapticDevice::Describe() const {
    nlohmann::json j;
    j["device"] = "recording";
    j["operatingSystem"] = operatingSystem_;
    j["model"] = model_;
    j["hasVibrator"] = hasVibrator_;
    j["hasVibrationEffect"] = hasVibrationEffect_;
    j["totalCalls"] = total_;
    // Made an array explicitly, so a device without calls shows [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const HapticCall& call : calls_) list.push_back(call.ToJson());
    j["calls"] = std::move(list);
    return j;
}

}  // namespace engine
