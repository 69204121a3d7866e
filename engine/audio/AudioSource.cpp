/*
 * Ties one clip in the scene to at most one tracked voice in Audio. voice_ links the calls: Play
 * replaces it, Stop clears it, and volume and mute changes are sent to it at once. Enabling and
 * disabling the component drive the same Play and Stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
float Clamp01(float value) {
    return value > 0 ? std::min(value, 1.0f) : 0.0f;  // NaN reads as silence
}
}  // namespace

Audio* AudioSource::System() const {
    return scene().engine().Find<Audio>();
}

float AudioSource::Effective(float scale) const {
    // A volume of 0.8 at scale 0.5 gives 0.4; mute wins over both.
    return mute_ ? 0.0f : Clamp01(volume_ * scale);
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (Audio* audio = System()) audio->SetVolume(voice_, Effective());
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (Audio* audio = System()) audio->SetVolume(voice_, Effective());
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    Audio& audio = scene().engine().Get<Audio>();
    // Must come before voice_ is overwritten, or a looping voice would play on with nobody holding
    // its id.
    audio.Stop(voice_);
    voice_ = audio.Play(clip, Effective(), loop);
}

void AudioSource::Stop() {
    if (Audio* audio = System()) audio->Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    Audio* audio = System();
    return audio && audio->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(float volumeScale) {
    if (!IsActiveAndEnabled()) return;
    // The returned id is dropped on purpose, so shots can overlap and outlive a Stop.
    scene().engine().Get<Audio>().Play(clip, Effective(Clamp01(volumeScale)), false);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

RA_COMPONENT(AudioSource);

}  // namespace engine
