#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Audio;

// A sound in the scene: a named clip (assets/sounds/<clip>.wav) played through the engine's Audio.
// Play starts the clip from the beginning, restarting it if it plays; a looping source plays until
// stopped. Volume is kept within 0..1 and applies at once to what plays; a muted source plays at
// volume 0 and keeps its volume. Enabling the source plays it when `playOnAwake` is set; disabling
// or destroying it stops it. Only an active, enabled source plays.
class AudioSource : public Behaviour {
  public:
    std::string clip;
    bool loop = false;
    bool playOnAwake = true;

    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays the clip once more over whatever this source plays, at `volumeScale` times its volume;
    // such a shot is left to finish on its own: Stop and isPlaying do not see it.
    void PlayOneShot(float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("clip", &AudioSource::clip);
        t.Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
        t.Field("loop", &AudioSource::loop);
        t.Field("playOnAwake", &AudioSource::playOnAwake);
        t.Property("mute", &AudioSource::mute, &AudioSource::SetMute);
        t.Method("Play", &AudioSource::Play);
        t.Method("Stop", &AudioSource::Stop);
    }

  private:
    float Effective(float scale = 1) const;
    Audio* System() const;

    float volume_ = 1;
    bool mute_ = false;
    uint64_t voice_ = 0;
};

}  // namespace engine
