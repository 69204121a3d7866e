#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL2_mixer on the default output device: 44.1 kHz stereo, each clip decoded once,
// each voice on a mixer channel of its own, volume 0..1 mapped to the mixer's 0..128. Channels are
// added as voices need them, up to kMaxChannels; past that a new voice is dropped.
class SdlMixerAudio : public AudioBackend {
  public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kInitialMixChannels = 16;
    static constexpr int kMaxMixChannels = 64;

    // The mixer on the default device, or, when no device opens (no sound card, no audio driver),
    // the silent backend after one log line; `whySilent` then says why. The sound libraries' own
    // complaints while probing for a device are kept off stderr.
    static std::unique_ptr<AudioBackend> Open(std::string* whySilent = nullptr);
    ~SdlMixerAudio() override;

    std::string Name() const override { return "sdlMixer"; }
    ClipInfo Load(const std::string& clip, const std::filesystem::path& file) override;
    uint64_t Play(const std::string& clip, float volume, bool loop) override;
    void Stop(uint64_t voice) override;
    bool IsPlaying(uint64_t voice) const override;
    void SetVolume(uint64_t voice, float volume) override;
    nlohmann::json Describe() const override;

    // 0..1 to the mixer's 0..128.
    static int MixVolume(float volume);
    int mixChannels() const { return static_cast<int>(channelVoice_.size()); }

  private:
    explicit SdlMixerAudio(bool ownsSubsystem);
    // The channel a voice still holds, or -1.
    int ChannelOf(uint64_t voice) const;
    int FreeChannel();

    bool ownsSubsystem_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<uint64_t> channelVoice_;  // channel -> the voice last started on it
    std::unordered_map<uint64_t, int> voiceChannel_;
    uint64_t started_ = 0;
};

}  // namespace engine
