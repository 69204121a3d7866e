/*
 * Simulates playback on a clock without producing sound. Loading a WAV keeps just its length in
 * seconds, starting a voice stamps it with the current time, and advancing the clock drops voices
 * whose time has run out. A clip has to be loaded before it can be played, and lookups by voice id
 * rely on the list staying sorted.
 */
#include "engine/audio/SilentAudio.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/Assets.h"

namespace engine {

ClipInfo SilentAudio::Load(const std::string& clip, const std::filesystem::path& file) {
    // SDL's WAV reader needs no audio device and knows every layout the mixer would accept.
    SDL_AudioSpec desc;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    std::string wav;
    try {
        wav = ReadAsset(file);
    } catch (const AssetError& e) {
        return ClipInfo::Failed(e.what());
    }
    // The 1 makes SDL close the memory stream, also when loading fails. The stream reads `wav` in
    // place, so the string must outlive this call.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1, &desc, &data, &bytes))
        return ClipInfo::Failed(SDL_GetError());
    SDL_FreeWAV(data);
    // One frame holds a sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes, so
    // 176400 bytes at 44100 Hz last 1 second.
    const double frameBytes = double(SDL_AUDIO_BITSIZE(desc.format) / 8) * desc.channels;
    if (frameBytes <= 0 || desc.freq <= 0) return ClipInfo::Failed("no sample format");
    const double seconds = bytes / frameBytes / desc.freq;
    clips_[clip] = seconds;
    return ClipInfo::Loaded(seconds);
}

uint64_t SilentAudio::Play(const std::string& clip, float volume, bool loop) {
    const auto found = clips_.find(clip);
    // An unknown clip yields 0 and isn't counted as started.
    if (found == clips_.end()) return 0;
    const uint64_t id = NextVoiceId();
    voices_.emplace_back(id, Voice{clip, now_, found->second, volume, loop});
    ++started_;
    return id;
}

SilentAudio::Voices::iterator SilentAudio::FindVoice(uint64_t voice) {
    const auto found = std::lower_bound(voices_.begin(), voices_.end(), voice,
                                        [](const auto& entry, uint64_t id) { return entry.first < id; });
    // The search stops at the first id not below the wanted one, which for a voice already gone is
    // a later voice; hence the equality check.
    return found != voices_.end() && found->first == voice ? found : voices_.end();
}

void SilentAudio::Stop(uint64_t voice) {
    if (auto found = FindVoice(voice); found != voices_.end()) voices_.erase(found);
}

bool SilentAudio::IsPlaying(uint64_t voice) const {
    const auto found = const_cast<SilentAudio*>(this)->FindVoice(voice);
    return found != voices_.end() && Playing(found->second);
}

void SilentAudio::SetVolume(uint64_t voice, float volume) {
    if (auto found = FindVoice(voice); found != voices_.end()) found->second.volume = volume;
}

size_t SilentAudio::playingCount() const {
    size_t count = 0;
    for (const auto& [id, voice] : voices_) count += Playing(voice) ? 1 : 0;
    return count;
}

void SilentAudio::Advance(double now) {
    now_ = now;
    // Playing reads now_, so the clock has to move first. Erasing keeps the remaining voices in id
    // order.
    std::erase_if(voices_, [this](const auto& entry) { return !Playing(entry.second); });
}

nlohmann::json SilentAudio::Describe() const {
    nlohmann::json voices = nlohmann::json::array();
    for (const auto& [id, voice] : voices_) {
        if (!Playing(voice)) continue;
        voices.push_back({{"clip", voice.clip},
                          {"volume", voice.volume},
                          {"loop", voice.loop},
                          {"elapsed", now_ - voice.start}});
    }
    return {{"backend", Name()}, {"started", started_}, {"playing", voices}};
}

}  // namespace engine
