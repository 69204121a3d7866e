#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// What a backend learnt from a clip file: its length, or why it cannot be played.
struct ClipInfo {
    bool ok = false;
    double seconds = 0;
    std::string error;

    static ClipInfo Loaded(double seconds) { return {true, seconds, {}}; }
    static ClipInfo Failed(std::string error) { return {false, 0, std::move(error)}; }
};

// Where sound goes: the speakers, or nowhere. Clips are loaded once by name and then played on
// voices; a voice is one clip playing once or looping. Voice ids are unique in the process, so a
// voice of a backend that was replaced reads as stopped rather than naming a stranger. Id 0 is
// never a voice. Main thread only.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual std::string Name() const = 0;
    // Reads `file` and keeps it under `clip` for Play.
    virtual ClipInfo Load(const std::string& clip, const std::filesystem::path& file) = 0;
    // Starts a loaded clip at `volume` (0..1); 0 when it cannot (not loaded, every voice busy).
    virtual uint64_t Play(const std::string& clip, float volume, bool loop) = 0;
    virtual void Stop(uint64_t voice) = 0;
    virtual bool IsPlaying(uint64_t voice) const = 0;
    virtual void SetVolume(uint64_t voice, float volume) = 0;
    // The engine's clock in seconds, before anything plays in a frame; backends that play on the
    // device's own clock ignore it.
    virtual void Advance(double /*now*/) {}
    // What the backend is and what it plays, for state dumps.
    virtual nlohmann::json Describe() const = 0;

  protected:
    static uint64_t NextVoiceId();
};

}  // namespace engine
