/*
 * Turns phone-style vibration calls into game-controller rumble. Each call becomes a list of
 * timings and amplitudes that Play hands to the timeline, which decides from the clock when a
 * rumble or a stop is due; Send passes that command to SDL. Update must run every frame, since it
 * moves the pattern on, notices unplugged pads and looks for new ones. Each rumble carries its own
 * duration, so it ends without a further command.
 */
#include "engine/platform/SdlRumbleHapticDevice.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr uint64_t kScanIntervalMs = 1000;
}  // namespace

uint16_t RumbleTimeline::Strength(int amplitude) {
    return static_cast<uint16_t>(std::clamp(amplitude, 0, 255) * 257);  // 255 * 257 = 0xFFFF
}

void RumbleTimeline::Start(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat,
                           uint64_t now) {
    timings_.assign(timings.begin(), timings.end());
    for (int64_t& t : timings_) t = std::max<int64_t>(t, 0);
    amplitudes_.assign(timings_.size(), 0);
    // Surplus amplitudes are dropped, and missing ones keep the 0 set above.
    std::copy_n(amplitudes.begin(), std::min(amplitudes.size(), amplitudes_.size()), amplitudes_.begin());

    // An index outside the pattern means play once: with two timings, repeat 2 becomes -1.
    repeat_ = repeat >= 0 && static_cast<size_t>(repeat) < timings_.size() ? repeat : -1;
    loopLength_ = 0;
    if (repeat_ >= 0)
        for (size_t i = static_cast<size_t>(repeat_); i < timings_.size(); ++i) loopLength_ += timings_[i];
    // An all-zero loop would spin forever without playing anything.
    if (loopLength_ == 0) repeat_ = -1;

    index_ = 0;
    segmentStart_ = now;
    // One behind segment_, so the next Update treats the opening segment as new. rumbleEnd_ is
    // kept from the previous pattern on purpose: an opening pause then knows there is a rumble to
    // stop.
    fired_ = segment_;
    ++segment_;
    playing_ = !timings_.empty();
}

void RumbleTimeline::Stop() {
    playing_ = false;
    rumbleEnd_ = 0;
}

std::optional<RumbleTimeline::Command> RumbleTimeline::Update(uint64_t now) {
    if (!playing_) return std::nullopt;
    // A late call may pass several segments, and those are never sent. With timings 0, 100, 50,
    // 100 started at 1000, a call at 1160 lands in the last one, which began at 1150, and asks for
    // the remaining 90 ms.
    while (index_ < timings_.size() && segmentStart_ + static_cast<uint64_t>(timings_[index_]) <= now) {
        segmentStart_ += static_cast<uint64_t>(timings_[index_]);
        ++index_;
        // Counted apart from index_, because a loop of one segment enters the same index again and
        // must fire again.
        ++segment_;
        if (index_ == timings_.size() && repeat_ >= 0) {
            index_ = static_cast<size_t>(repeat_);
            // After a long stall skip whole cycles instead of walking through them.
            const uint64_t loop = static_cast<uint64_t>(loopLength_);
            // Whole cycles keep the phase: 1000 ms behind with a 150 ms loop adds 900 and leaves
            // 100 to walk.
            if (now - segmentStart_ >= loop) segmentStart_ += (now - segmentStart_) / loop * loop;
        }
    }
    if (index_ >= timings_.size()) {
        playing_ = false;  // the last rumble was sent with its own end
        return std::nullopt;
    }
    if (segment_ == fired_) return std::nullopt;
    fired_ = segment_;

    const uint64_t end = segmentStart_ + static_cast<uint64_t>(timings_[index_]);
    const int amplitude = amplitudes_[index_];
    if (amplitude > 0) {
        rumbleEnd_ = end;
        return Command{Strength(amplitude), static_cast<uint32_t>(end - now)};
    }
    // Within one pattern a rumble has run out by the time its pause begins, so this catches one
    // left over from a replaced pattern.
    if (rumbleEnd_ > now) {
        rumbleEnd_ = 0;
        return Command{0, 0};
    }
    return std::nullopt;
}

SdlRumbleHapticDevice::SdlRumbleHapticDevice() {
    // When the subsystem already runs, ownsSubsystem_ stays false and the destructor leaves it
    // running for its other users.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        available_ = true;
    } else if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        available_ = true;
        ownsSubsystem_ = true;
    } else {
        Log::Warning(std::string("Haptics: no game-controller support, vibration is off: ") + SDL_GetError());
    }
    if (available_) RefreshPad(SDL_GetTicks64());
}

SdlRumbleHapticDevice::~SdlRumbleHapticDevice() {
    // The pad is silenced and closed while the subsystem is still up.
    if (pad_) {
        SDL_GameControllerRumble(pad_, 0, 0, 0);
        SDL_GameControllerClose(pad_);
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlRumbleHapticDevice::OperatingSystem() const {
    return std::string(SDL_GetPlatform()) + " / API-" + std::to_string(kApiLevel) +
           " (game-controller rumble)";
}

std::string SdlRumbleHapticDevice::DeviceModel() const {
    if (pad_)
        if (const char* name = SDL_GameControllerName(pad_)) return name;
    return SDL_GetPlatform();
}

void SdlRumbleHapticDevice::Vibrate(int64_t milliseconds) {
    // The zero pause fills the slot the pattern format reserves for silence; the first Update
    // steps over it, so the buzz starts immediately.
    const int64_t timings[] = {0, milliseconds};
    const int amplitudes[] = {0, RumbleTimeline::kDefaultAmplitude};
    Play(timings, amplitudes, -1);
}

void SdlRumbleHapticDevice::Vibrate(std::span<const int64_t> timings, int repeat) {
    // On/off pattern: every second timing vibrates at the default strength.
    std::vector<int> amplitudes(timings.size(), 0);
    // Four timings give amplitudes 0, 255, 0, 255.
    for (size_t i = 1; i < amplitudes.size(); i += 2) amplitudes[i] = RumbleTimeline::kDefaultAmplitude;
    Play(timings, amplitudes, repeat);
}

void SdlRumbleHapticDevice::VibrateOneShot(int64_t milliseconds, int amplitude) {
    const int64_t timings[] = {0, milliseconds};
    const int amplitudes[] = {0, amplitude};
    Play(timings, amplitudes, -1);
}

void SdlRumbleHapticDevice::VibrateWaveform(std::span<const int64_t> timings, std::span<const int> amplitudes,
                                            int repeat) {
    Play(timings, amplitudes, repeat);
}

void SdlRumbleHapticDevice::Cancel() {
    timeline_.Stop();
    if (pad_) Send({0, 0});
}

void SdlRumbleHapticDevice::Play(std::span<const int64_t> timings, std::span<const int> amplitudes,
                                 int repeat) {
    if (!available_) return;
    const uint64_t now = SDL_GetTicks64();
    RefreshPad(now);
    // A pattern requested without a pad is dropped, not saved for one plugged in later.
    if (!pad_) return;
    timeline_.Start(timings, amplitudes, repeat, now);
    // Start at once rather than at the end of the frame; a leading pause waits for Update.
    if (auto command = timeline_.Update(now)) Send(*command);
}

void SdlRumbleHapticDevice::Update() {
    if (!available_) return;
    // Rumble expiry and hot-plugging are handled by SDL's joystick update; the headless runner has
    // no event loop to do it.
    SDL_GameControllerUpdate();
    const uint64_t now = SDL_GetTicks64();
    RefreshPad(now);
    if (!pad_) {
        // Ends the pattern so that a pad found later does not join it midway. If RefreshPad swaps
        // in another pad within the same call, the pattern carries on there from its next segment.
        timeline_.Stop();
        return;
    }
    if (auto command = timeline_.Update(now)) Send(*command);
}

void SdlRumbleHapticDevice::RefreshPad(uint64_t now) {
    if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        // Lets the scan below run in this same call instead of waiting out the interval.
        nextScan_ = 0;
    }
    if (pad_ || now < nextScan_) return;
    nextScan_ = now + kScanIntervalMs;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // A controller that fails to open is passed over and the next index tried; if none opens,
        // pad_ stays null until the next scan.
        if ((pad_ = SDL_GameControllerOpen(i))) {
            const char* name = SDL_GameControllerName(pad_);
            Log::Info(std::string("Haptics: rumble on ") + (name ? name : "a game controller"));
            return;
        }
    }
}

void SdlRumbleHapticDevice::Send(const RumbleTimeline::Command& command) {
    // Both motors get the same strength, as a phone pattern has a single amplitude. Callers check
    // pad_ first.
    SDL_GameControllerRumble(pad_, command.strength, command.strength, command.milliseconds);
    // Counts stops too, and does not depend on whether SDL accepted the command.
    ++rumblesSent_;
}

nlohmann::json SdlRumbleHapticDevice::Describe() const {
    nlohmann::json j;
    j["device"] = "sdlRumble";
    j["operatingSystem"] = OperatingSystem();
    j["model"] = DeviceModel();
    j["available"] = available_;
    // Without a pad the model falls back to the platform name, so this null is what tells the two
    // cases apart.
    j["pad"] = pad_ ? nlohmann::json(DeviceModel()) : nlohmann::json(nullptr);
    j["playing"] = playing();
    j["rumblesSent"] = rumblesSent_;
    return j;
}

}  // namespace engine
