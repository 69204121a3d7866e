/*
 * Plays named clips through a replaceable backend and keeps a log of recent starts. A request goes
 * through Clip, which loads a name on first use and caches the outcome, and then to the backend,
 * whose voice id is handed back to the caller. Sync passes the engine's clock to the backend
 * before a clip starts or its state is asked for, so a backend running on that clock answers for
 * the current time.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace engine {

namespace {
// A clip is a plain name inside the sound folder, never a path out of it.
bool PlainName(const std::string& clip) {
    // Both slash kinds are refused on every platform, so a name means the same thing everywhere.
    return !clip.empty() && clip != "." && clip != ".." && clip.find_first_of("/\\") == std::string::npos;
}
}  // namespace

Audio::Audio(Engine& engine)
    : engine_(&engine), backend_(std::make_unique<SilentAudio>()), folder_(DefaultSoundFolder()) {
    Sync();
}

Audio::~Audio() = default;

std::filesystem::path Audio::DefaultSoundFolder() {
    return AssetRoot() / "sounds";
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
    // The cached results describe what the old backend loaded; the new one has to load each clip
    // itself before it can play it.
    clips_.clear();
    Sync();
}

void Audio::SetSoundFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    clips_.clear();
}

void Audio::Sync() {
    backend_->Advance(engine_->time().unscaledTime);
}

const ClipInfo& Audio::Clip(const std::string& clip) {
    // Failures are cached as well, which is why a missing sound warns once and is not tried again
    // until the backend or folder changes.
    if (auto found = clips_.find(clip); found != clips_.end()) return found->second;
    ClipInfo info = PlainName(clip) ? backend_->Load(clip, folder_ / (clip + ".wav"))
                                    : ClipInfo::Failed("not a sound name");
    if (!info.ok) Log::Warning("Audio: sound \"" + clip + "\" cannot be played: " + info.error);
    // The map does not move its entries, so the returned reference holds until clips_ is cleared.
    return clips_.emplace(clip, std::move(info)).first->second;
}

uint64_t Audio::Play(const std::string& clip, float volume, bool loop) {
    Sync();
    if (!Clip(clip).ok) return 0;
    const uint64_t voice = backend_->Play(clip, volume, loop);
    if (voice != 0) {
        // Reserves the whole ring at the first recorded start, so later ones do not move the
        // records.
        if (plays_.capacity() < kKeptPlays) plays_.reserve(kKeptPlays);
        const PlayRecord record{{}, engine_->time().frameCount, volume};
        if (plays_.size() < kKeptPlays) {
            plays_.push_back(record);
            plays_.back().clip = clip;
        } else {
            // totalPlays_ is still the count before this start: with 4096 recorded, the next goes
            // to slot 0, over the oldest.
            PlayRecord& slot = plays_[totalPlays_ % kKeptPlays];
            // Assigning into the old string can reuse its storage.
            slot.clip.assign(clip);
            slot.frame = record.frame;
            slot.volume = record.volume;
        }
        ++totalPlays_;
    }
    return voice;
}

std::vector<Audio::PlayRecord> Audio::Plays() const {
    if (plays_.size() < kKeptPlays) return plays_;
    std::vector<PlayRecord> ordered;
    ordered.reserve(plays_.size());
    // The next slot to be overwritten holds the oldest record. After 5000 starts that is slot 904,
    // and the copy runs from there around to slot 903.
    const size_t oldest = totalPlays_ % kKeptPlays;
    for (size_t i = 0; i < plays_.size(); ++i) ordered.push_back(plays_[(oldest + i) % kKeptPlays]);
    return ordered;
}

void Audio::Stop(uint64_t voice) {
    if (voice != 0) backend_->Stop(voice);
}

bool Audio::IsPlaying(uint64_t voice) {
    if (voice == 0) return false;
    Sync();
    return backend_->IsPlaying(voice);
}

void Audio::SetVolume(uint64_t voice, float volume) {
    if (voice != 0) backend_->SetVolume(voice, volume);
}

std::optional<double> Audio::ClipLength(const std::string& clip) {
    const ClipInfo& info = Clip(clip);
    return info.ok ? std::optional<double>(info.seconds) : std::nullopt;
}

void Audio::BeginFrame() {
    Sync();
}

nlohmann::json Audio::Describe() const {
    nlohmann::json failed = nlohmann::json::array();
    // Lists only names that were asked for since the cache was last cleared.
    for (const auto& [clip, info] : clips_)
        if (!info.ok) failed.push_back(clip);
    nlohmann::json out = backend_->Describe();
    out["soundFolder"] = folder_.string();
    out["missingClips"] = failed;
    nlohmann::json plays = nlohmann::json::array();
    for (const PlayRecord& play : Plays())
        plays.push_back({{"clip", play.clip}, {"frame", play.frame}, {"volume", play.volume}});
    out["totalPlays"] = totalPlays_;
    out["plays"] = std::move(plays);
    return out;
}

}  // namespace engine
