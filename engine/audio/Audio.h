#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Engine;

// The engine's sound: the current backend and the clips it has loaded. Clips are named: clip
// "coin" is the file coin.wav in the sound folder, loaded on first use; one that cannot be loaded
// is logged once and plays nothing. It starts with the silent backend on the engine's unscaled
// clock (sound plays at the same pace whatever the time scale); the windowed game installs the
// mixer.
class Audio : public Subsystem {
  public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    AudioBackend& backend() const { return *backend_; }
    // Replaces the backend; what the old one played stops. Null installs the silent one.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    const std::filesystem::path& soundFolder() const { return folder_; }
    void SetSoundFolder(std::filesystem::path folder);
    // The sounds folder of the assets (engine/platform/Assets.h).
    static std::filesystem::path DefaultSoundFolder();

    // Starts a clip; 0 when it cannot play.
    uint64_t Play(const std::string& clip, float volume, bool loop);
    void Stop(uint64_t voice);
    bool IsPlaying(uint64_t voice);
    void SetVolume(uint64_t voice, float volume);
    // The clip's length in seconds, loading it if needed; nullopt when it cannot be loaded.
    std::optional<double> ClipLength(const std::string& clip);

    // One start of a clip, as the state dump lists it.
    struct PlayRecord {
        std::string clip;
        long long frame = 0;
        float volume = 0;
    };
    // Every clip started, oldest first, up to the latest kKeptPlays; totalPlays() counts them all.
    static constexpr size_t kKeptPlays = 4096;
    std::vector<PlayRecord> Plays() const;
    uint64_t totalPlays() const { return totalPlays_; }

    void BeginFrame() override;
    nlohmann::json Describe() const;

  private:
    // Brings the backend to the engine's clock; cheap, so every entry point calls it.
    void Sync();
    const ClipInfo& Clip(const std::string& clip);

    Engine* engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::filesystem::path folder_;
    std::map<std::string, ClipInfo, std::less<>> clips_;
    // A ring filled in place: recording a hit's sound allocates nothing once it is full.
    std::vector<PlayRecord> plays_;
    uint64_t totalPlays_ = 0;
};

}  // namespace engine
