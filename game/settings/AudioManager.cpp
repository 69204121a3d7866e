/*
 * Keeps the sound and vibration switches in the preferences store and plays sounds by name from
 * the audio sources under its object. Each switch is read on first use, with -1 meaning not read
 * yet, and the sound switch serves directly as the volume, so a muted sound still plays at volume
 * 0. OnCreate has to run before PlaySound, because it collects the sources that the name lookup
 * searches. The static Play serves callers without an instance: it finds the manager through the
 * FuncManager registry and turns standard exceptions into a warning.
 */
#include "game/settings/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/FuncManager.h"
#include "game/framework/NameCode.h"
#include "game/framework/StoredValue.h"
#include "game/settings/VibratorManager.h"

namespace game {

namespace {

engine::Prefs& Store() {
    return engine::Engine::Current().prefs();
}

// A stored switch is 0 or 1; anything else (a damaged or hand-edited save) reads as on.
int ReadSwitch(const char* key) {
    const int stored = StoredValue::IntOr(Store(), key, 1, "it reads as on");
    if (stored == 0 || stored == 1) return stored;
    engine::Log::Warning(std::string("AudioManager: the stored \"") + key + "\" is " +
                         std::to_string(stored) + ", not 0 or 1; it reads as on");
    return 1;
}

}  // namespace

int AudioManager::soundSwitch() {
    if (_soundSwitch == -1) _soundSwitch = ReadSwitch(NameCode::PreSound);
    return _soundSwitch;
}

void AudioManager::soundSwitch(int value) {
    // The cached value must change before RefreshVolumes, which reads the volume back through the
    // getter.
    _soundSwitch = value;
    Store().SetInt(NameCode::PreSound, value);
    RefreshVolumes();
}

int AudioManager::vibratorSwitch() {
    if (_vibratorSwitch != -1) return _vibratorSwitch;
    _vibratorSwitch = ReadSwitch(NameCode::PreVibrator);
    // The vibration service's own switch decides what the player feels, so it is what the icon shows.
    const int service =
        StoredValue::AsInt(Store(), VibratorManager::kVibratorEnableKey).value.value_or(1) == 1 ? 1 : 0;
    // Without a stored key there is no earlier choice to contradict, so nothing is logged or
    // rewritten. With "vibrator" at 1 and "VibratorEnable" at 0, the 0 is written back and
    // returned.
    if (Store().HasKey(NameCode::PreVibrator) && _vibratorSwitch != service) {
        engine::Log::Warning("AudioManager: the stored \"vibrator\" (" + std::to_string(_vibratorSwitch) +
                             ") disagrees with \"VibratorEnable\" (" + std::to_string(service) +
                             "); \"VibratorEnable\" counts and \"vibrator\" is rewritten");
        Store().SetInt(NameCode::PreVibrator, service);
    }
    _vibratorSwitch = service;
    return _vibratorSwitch;
}

void AudioManager::vibratorSwitch(int value) {
    _vibratorSwitch = value;
    Store().SetInt(NameCode::PreVibrator, value);
    // The service's own switch outranks this one at the next first read, so it has to be told as
    // well.
    VibratorManager::VibratorEnable(value == 1);
}

void AudioManager::OnCreate() {
    // A source listed twice would count as two matches in PlaySound and never play, so a repeated
    // call starts from an empty list.
    audioSources.clear();
    for (engine::AudioSource* source : gameObject().GetComponentsInChildren<engine::AudioSource>(false))
        audioSources.emplace_back(source);
    RefreshVolumes();
}

void AudioManager::RefreshVolumes() {
    const float volume = static_cast<float>(soundSwitch());
    for (auto& source : audioSources)
        if (source) source->SetVolume(volume);
}

void AudioManager::LogOnce(std::string_view name, const std::string& text) {
    // The name alone is the key: once a name was reported as missing, a later warning about
    // duplicates of it is dropped too.
    if (logged_.contains(name)) return;
    logged_.emplace(name);
    engine::Log::Warning(text);
}

void AudioManager::PlaySound(std::string_view name, bool overLap, bool isLoop) {
    engine::AudioSource* found = nullptr;
    int matches = 0;
    for (auto& source : audioSources) {
        if (!source || source->gameObject().name != name) continue;
        found = source.get();
        ++matches;
    }
    // Names must be unique among the live sources, since with two matches there is no rule for
    // choosing one.
    if (matches != 1) {
        LogOnce(name, matches == 0
                          ? "AudioManager: no sound source \"" + std::string(name) + "\""
                          : "AudioManager: " + std::to_string(matches) + " sound sources are named \"" +
                                std::string(name) + "\"; none plays");
        return;
    }
    // Without overLap a sound already playing runs on untouched, and its loop flag stays as it
    // was.
    if (found->isPlaying() && !overLap) return;
    found->loop = isLoop;
    found->Play();
}

void AudioManager::Play(std::string_view name) {
    // Found once per scene: a hit must not cost a registry lookup.
    static engine::Ref<AudioManager> service;
    // Remembers which registry the warning was given for, so each new registry can warn once,
    // while the time without one has its own flag.
    static engine::Ref<FuncManager> loggedFor;
    static bool loggedWithoutRegistry = false;
    try {
        if (!service) {
            if (!FuncManager::instance) throw engine::MissingKeyError("no service registry");
            service = &FuncManager::GetManager<AudioManager>();
        }
        service->PlaySound(name, true);
    } catch (const std::exception& e) {
        // A sound is never a reason to stop the hit or purchase that asked for it.
        const bool registry = static_cast<bool>(FuncManager::instance);
        if (registry ? loggedFor == FuncManager::instance : loggedWithoutRegistry) return;
        if (registry)
            loggedFor = FuncManager::instance;
        else
            loggedWithoutRegistry = true;
        engine::Log::Warning(std::string("AudioManager: ") + e.what() + "; no sound plays");
    }
}

// Reads no switch itself: a source collected by AudioManager is muted through its volume.
void SoundManagerExtensions::PlayBySwitch(engine::AudioSource& audioSource, bool isLoop) {
    audioSource.loop = isLoop;
    audioSource.Play();
}

RA_COMPONENT(AudioManager);

}  // namespace game
