#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing but keeps time as if it did: a voice plays for its clip's length (read from the
// WAV file) on the clock fed to Advance, and a looping one until stopped. The headless runner's
// backend, the fallback when no sound device opens, and what tests watch.
class SilentAudio : public AudioBackend {
  public:
    std::string Name() const override { return "silent"; }
    ClipInfo Load(const std::string& clip, const std::filesystem::path& file) override;
    uint64_t Play(const std::string& clip, float volume, bool loop) override;
    void Stop(uint64_t voice) override;
    bool IsPlaying(uint64_t voice) const override;
    void SetVolume(uint64_t voice, float volume) override;
    void Advance(double now) override;
    nlohmann::json Describe() const override;

    size_t playingCount() const;
    // Voices started so far, for tests and dumps.
    uint64_t started() const { return started_; }

  private:
    struct Voice {
        std::string clip;
        double start = 0;
        double seconds = 0;
        float volume = 1;
        bool loop = false;
    };
    bool Playing(const Voice& voice) const { return voice.loop || now_ < voice.start + voice.seconds; }
    using Voices = std::vector<std::pair<uint64_t, Voice>>;
    Voices::iterator FindVoice(uint64_t voice);

    std::map<std::string, double> clips_;  // name -> seconds
    // By id: ids only grow, so a new voice goes last. A vector, so a sound costs no allocation.
    Voices voices_;
    double now_ = 0;
    uint64_t started_ = 0;
};

}  // namespace engine
