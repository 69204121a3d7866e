/*
 * Plays clips through SDL_mixer, or falls back to the silent backend when no device opens. Load
 * decodes a file into a chunk, and Play puts that chunk on an idle mixer channel under a fresh
 * voice id. channelVoice_ and voiceChannel_ map the two ways between channels and voices and must
 * change together, because channels are reused while voice ids are not. A voice that ends by
 * itself stays in both until its channel is taken again.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SilentAudio.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace engine {

namespace {
// Small enough for a hit to sound with its frame, large enough not to starve on a busy desktop.
constexpr int kChunkFrames = 1024;

// Sound libraries print a line per configuration step they fail (eight on a machine without a sound
// card) straight to stderr; while a device is probed, stderr goes nowhere.
class QuietStderr {
  public:
    // Works on the file descriptor, so it also catches output from C libraries, and from any other
    // thread, while the object lives.
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only if the original was saved, since otherwise it could not be put back.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        // Descriptor 2 now refers to the null device by itself, so this one is no longer needed.
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

// Logs the reason and also hands it to the caller if asked; whySilent may be null.
std::unique_ptr<AudioBackend> Silent(const std::string& why, std::string* whySilent) {
    Log::Info("Audio: no sound device (" + why + "); playing silently");
    if (whySilent) *whySilent = why;
    return std::make_unique<SilentAudio>();
}
}  // namespace

std::unique_ptr<AudioBackend> SdlMixerAudio::Open(std::string* whySilent) {
    // True only if this call started SDL audio, so that a subsystem someone else started is not
    // shut down here.
    bool owns = false;
    std::string why;
    {
        // The inner scope ends before the result is logged, so stderr is back by then.
        QuietStderr quiet;
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                why = SDL_GetError();
            else
                owns = true;
        }
        if (why.empty() && Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkFrames) != 0) {
            why = Mix_GetError();
            // Runs after the error text is copied, because shutting down could change it.
            if (owns) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!why.empty()) return Silent(why, whySilent);
    return std::unique_ptr<AudioBackend>(new SdlMixerAudio(owns));
}

SdlMixerAudio::SdlMixerAudio(bool ownsSubsystem) : ownsSubsystem_(ownsSubsystem) {
    // Sized by what the mixer really allocated, which keeps every index here a valid channel.
    channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialMixChannels)), 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("Audio: playing through ") + (driver ? driver : "the default device"));
}

SdlMixerAudio::~SdlMixerAudio() {
    // Playback stops before the chunks it reads are freed, and the device closes before the
    // subsystem under it.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerAudio::MixVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN too
    // Scales to the mixer's 0..128 range: 0.5 becomes 64, and anything above 1 becomes 128.
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

ClipInfo SdlMixerAudio::Load(const std::string& clip, const std::filesystem::path& file) {
    std::string wav;
    try {
        wav = ReadAsset(file);
    } catch (const AssetError& e) {
        return ClipInfo::Failed(e.what());
    }
    // The mixer decodes into its own memory, so the bytes can go once it has.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) return ClipInfo::Failed(Mix_GetError());
    // Reloading a name replaces its chunk; without this the old one would leak.
    if (auto old = chunks_.find(clip); old != chunks_.end())
        Mix_FreeChunk(old->second);  // halts its channels
    chunks_[clip] = chunk;
    // Chunks are converted to the device's format, so the length follows from it.
    int frequency = 0, channels = 0;
    // For 16-bit stereo at 44100 Hz a frame is 4 bytes, so a chunk of 176400 bytes lasts one
    // second.
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const double frameBytes = double(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return ClipInfo::Loaded(frameBytes > 0 && frequency > 0 ? chunk->alen / frameBytes / frequency : 0);
}

int SdlMixerAudio::FreeChannel() {
    // Asks the mixer rather than channelVoice_, which may still hold the id of a clip that has
    // finished.
    for (size_t channel = 0; channel < channelVoice_.size(); ++channel)
        if (!Mix_Playing(static_cast<int>(channel))) return static_cast<int>(channel);
    const int have = mixChannels();
    if (have >= kMaxMixChannels) return -1;
    // Growing keeps the old channels playing; the first new one is free.
    channelVoice_.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(have * 2, kMaxMixChannels))), 0);
    // If growing from 8 channels to 16 worked, channel 8 is the first new one. If the count did
    // not rise, there is nothing to hand out.
    return have < mixChannels() ? have : -1;
}

uint64_t SdlMixerAudio::Play(const std::string& clip, float volume, bool loop) {
    const auto chunk = chunks_.find(clip);
    if (chunk == chunks_.end()) return 0;
    const int channel = FreeChannel();
    if (channel < 0) return 0;
    // The volume goes on the channel first so the start does not blare.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk->second, loop ? -1 : 0) < 0) return 0;
    const uint64_t voice = NextVoiceId();
    // Forgets the finished voice that last used this channel, so voiceChannel_ does not grow with
    // every sound played.
    if (const uint64_t previous = channelVoice_[static_cast<size_t>(channel)]) voiceChannel_.erase(previous);
    channelVoice_[static_cast<size_t>(channel)] = voice;
    voiceChannel_[voice] = channel;
    ++started_;
    return voice;
}

int SdlMixerAudio::ChannelOf(uint64_t voice) const {
    const auto found = voiceChannel_.find(voice);
    if (found == voiceChannel_.end()) return -1;
    // The channel must still belong to this voice, so an old id cannot stop or change a newer
    // clip.
    return channelVoice_[static_cast<size_t>(found->second)] == voice ? found->second : -1;
}

void SdlMixerAudio::Stop(uint64_t voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<size_t>(channel)] = 0;
    voiceChannel_.erase(voice);
}

bool SdlMixerAudio::IsPlaying(uint64_t voice) const {
    const int channel = ChannelOf(voice);
    // A finished voice can still have a channel, so the mixer has the last word.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudio::SetVolume(uint64_t voice, float volume) {
    // On a finished voice this touches an idle channel, which does no harm because Play sets the
    // volume anew before each start.
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

nlohmann::json SdlMixerAudio::Describe() const {
    int playing = 0;
    // Counts channels sounding now, while started_ counts every successful start.
    for (size_t channel = 0; channel < channelVoice_.size(); ++channel)
        playing += Mix_Playing(static_cast<int>(channel)) ? 1 : 0;
    const char* driver = SDL_GetCurrentAudioDriver();
    return {{"backend", Name()},       {"driver", driver ? driver : ""},
            {"clips", chunks_.size()}, {"channels", mixChannels()},
            {"started", started_},     {"playing", playing}};
}

}  // namespace engine
