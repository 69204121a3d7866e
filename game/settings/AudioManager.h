#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Reflect.h"
#include "game/framework/BaseFuncManager.h"

namespace engine {
class AudioSource;
}

namespace game {

// The audio service: owns the sound sources on its object and its active descendants (collected at
// creation), sets their volume from the stored sound switch ("sound": 1 full, 0 silent), plays a
// source by the name of its object, and keeps the settings' vibration switch ("vibrator").
//
// The vibration switch also drives the vibration service, whose own "VibratorEnable" decides
// whether anything vibrates: turning it off here means no vibration. Where an older save holds the
// two disagreeing, "VibratorEnable" counts and "vibrator" is rewritten to match. A stored switch
// outside 0..1 reads as on, with a log line; the next toggle stores 0.
class AudioManager : public BaseFuncManager {
  public:
    // Caches of the stored switches, −1 until first read; never scene values, so every start
    // reads the store.
    int _soundSwitch = -1;
    int _vibratorSwitch = -1;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;

    int soundSwitch();
    void soundSwitch(int value);
    int vibratorSwitch();
    void vibratorSwitch(int value);

    void OnCreate() override;

    // Starts the one collected source whose object is named `name`, looping as `isLoop` says, unless
    // it is playing and `overLap` is false. A name that no source bears, or that two bear, plays
    // nothing (logged once per name).
    void PlaySound(std::string_view name, bool overLap = false, bool isLoop = false);
    // Sets every collected source's volume to the sound switch.
    void RefreshVolumes();

    // The game's sound effects: PlaySound(name, true) on the registry's audio service, restarting a
    // sound that plays. Without the service nothing plays (logged once); a sound never stops the hit
    // or purchase that asked for it.
    static void Play(std::string_view name);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("audioSources", &AudioManager::audioSources);
    }

  private:
    void LogOnce(std::string_view name, const std::string& text);
    std::set<std::string, std::less<>> logged_;
};

// Plays a source regardless of the sound switch.
struct SoundManagerExtensions {
    SoundManagerExtensions() = delete;
    static void PlayBySwitch(engine::AudioSource& audioSource, bool isLoop = false);
};

}  // namespace game
