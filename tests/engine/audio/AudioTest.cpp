/*
 * Checks how an AudioSource plays, restarts, loops and ends its clip, and how the backends behind
 * Audio keep their voices apart. The fixture writes a one-second silent WAV, points the engine's
 * Audio at its folder and steps Engine::Frame by quarter seconds, so a test reaches the end of a
 * clip by counting frames instead of waiting. Voices are counted and inspected through the
 * SilentAudio backend. Other tests work out clip lengths from generated WAV layouts, or open
 * SdlMixerAudio under an SDL driver picked through the environment, which has to be set before
 * Open runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Quarter-second frames keep the clock exact in binary floating point.
constexpr float kDt = 0.25f;

// A PCM WAV of silence with the given layout.
void WriteWav(const std::filesystem::path& path, int rate, int channels, int bits, uint32_t frames) {
    // Bytes for one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4, so 22050
    // frames make 88200 bytes of data.
    const uint32_t block = uint32_t(channels * bits / 8);
    const uint32_t data = frames * block;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the integer's bytes as they lie in memory. WAV fields are little-endian,
    // so the files come out right only on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of
    // data chunk header, then the samples.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate) * block);
    u16(uint16_t(block));
    u16(uint16_t(bits));
    out.write("data", 4);
    u32(data);
    // 8-bit PCM is unsigned with its midpoint at 0x80, while 16-bit is signed around 0, so silence
    // needs a different fill byte.
    const std::vector<char> silence(data, bits == 8 ? char(0x80) : char(0));
    out.write(silence.data(), std::streamsize(silence.size()));
}

// Owns a scratch folder for as long as it lives. The process id keeps parallel test processes
// apart, but two instances in one process would share the folder, and the first one destroyed
// would delete the other's files.
class TempSounds {
  public:
    TempSounds() : dir_(std::filesystem::temp_directory_path() / ("ra-audio-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~TempSounds() { std::filesystem::remove_all(dir_); }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

// Gives each test a fresh engine and a quiet source holding a clip of exactly four frames.
// Playback on enabling is off, so a voice exists only once a test asks for it.
class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        Log::ClearLines();
        // One second at 8 kHz, 16-bit mono.
        WriteWav(sounds.dir() / "second.wav", 8000, 1, 16, 8000);
        engine.Get<Audio>().SetSoundFolder(sounds.dir());
        source = &engine.scene().CreateObject("Speaker").AddComponent<AudioSource>();
        source->clip = "second";
        source->playOnAwake = false;
        Frames(1);  // t = 0.25
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kDt);
    }
    // Casting to a reference throws std::bad_cast if the engine runs on another backend, so a test
    // fails there instead of reading the wrong type.
    SilentAudio& Silent() { return dynamic_cast<SilentAudio&>(engine.Get<Audio>().backend()); }

    // Declared before the engine so that it is destroyed after it: the sound folder outlasts
    // everything that may read from it.
    TempSounds sounds;
    Engine engine;
    // Points into the engine's scene and owns nothing.
    AudioSource* source = nullptr;
};

// The length must be frames divided by rate whatever the channel count or sample width, e.g. 2646
// / 22050 = 0.12 s. A file with no samples still loads, with length 0.
TEST(ClipLengthTest, ComesFromTheWavLayout) {
    struct Case {
        int rate, channels, bits;
        uint32_t frames;
        double seconds;
    };
    const Case cases[] = {
        {8000, 1, 16, 8000, 1.0},  {22050, 1, 16, 2646, 0.12}, {44100, 2, 16, 22050, 0.5},
        {11025, 2, 8, 11025, 1.0}, {48000, 1, 16, 0, 0.0},
    };
    TempSounds sounds;
    for (const Case& c : cases) {
        const auto file = sounds.dir() / "clip.wav";
        WriteWav(file, c.rate, c.channels, c.bits, c.frames);
        // The same file and clip name are reused for every case, so a new backend makes sure
        // nothing loaded earlier can answer for this one.
        SilentAudio silent;
        const ClipInfo info = silent.Load("clip", file);
        ASSERT_TRUE(info.ok) << info.error;
        EXPECT_NEAR(info.seconds, c.seconds, 1e-6)
            << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bit";
    }
}

// Runs against the engine's default sound folder, not a temporary one. The upper bound matters
// elsewhere: the fallback test expects "upgrade" to be over after two quarter-second frames.
TEST(ClipLengthTest, TheGameSoundsLoadAndAreShort) {
    Engine engine;
    Audio& audio = engine.Get<Audio>();
    for (const char* clip : {"smash", "coin", "upgrade", "denied"}) {
        const std::optional<double> length = audio.ClipLength(clip);
        ASSERT_TRUE(length) << clip << " in " << audio.soundFolder();
        EXPECT_GT(*length, 0.05) << clip;
        EXPECT_LT(*length, 0.5) << clip;
    }
}

TEST_F(AudioTest, PlaysForTheClipsLengthOfGameTimeThenStops) {
    EXPECT_FALSE(source->isPlaying()) << "playOnAwake off";
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(3);  // 0.75 s in
    EXPECT_TRUE(source->isPlaying());
    // The end is inclusive: 4 * 0.25 equals the clip's 1.0 s exactly, and a voice that has reached
    // its length no longer counts as playing.
    Frames(1);  // 1 s in: over
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlaysOnTheUnscaledClockSoAPausedGameStillHearsItEnd) {
    source->Play();
    engine.SetTimeScale(0);
    // With the time scale at 0 scaled time stands still, so only unscaled time can carry the voice
    // through its one second.
    Frames(4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, StopEndsItAndPlayRestartsFromTheBeginning) {
    source->Play();
    Frames(1);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    Frames(3);
    source->Play();  // restart while playing: one voice, a full second again
    EXPECT_EQ(Silent().playingCount(), 1u);
    // By now 1.5 s have passed since the second Play but only 0.75 s since the third. Without the
    // restart the voice would have ended two frames ago.
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingUntilStopped) {
    source->loop = true;
    source->Play();
    Frames(20);  // five clip lengths
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

// Stop ends just the voice begun by Play, taking the count from 3 to 2. The one-shots then run out
// by themselves after four frames.
TEST_F(AudioTest, OneShotsOverlapAndLeaveTheSourceAlone) {
    source->Play();
    source->PlayOneShot(0.5f);
    source->PlayOneShot(0.5f);
    EXPECT_EQ(Silent().playingCount(), 3u);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Silent().playingCount(), 2u) << "one-shots play on";
    Frames(4);
    EXPECT_EQ(Silent().playingCount(), 0u);
}

// Volumes are held to 0..1 and NaN becomes 0. Mute changes what the voice is given while volume()
// keeps the stored 0.6, which is why unmuting can restore it.
TEST_F(AudioTest, VolumeIsClampedAndMuteSilencesWithoutForgettingIt) {
    struct Case {
        float set, expected;
    };
    const Case cases[] = {{0.25f, 0.25f},
                          {1.5f, 1.0f},
                          {-0.2f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {1.0f, 1.0f}};
    source->loop = true;
    source->Play();
    for (const Case& c : cases) {
        source->SetVolume(c.set);
        EXPECT_EQ(source->volume(), c.expected) << c.set;
    }

    // The playing voice follows the source.
    SilentAudio& silent = Silent();
    source->SetVolume(0.6f);
    const nlohmann::json playing = silent.Describe()["playing"];
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_FLOAT_EQ(playing[0]["volume"].get<float>(), 0.6f);

    source->SetMute(true);
    EXPECT_FLOAT_EQ(silent.Describe()["playing"][0]["volume"].get<float>(), 0.0f);
    EXPECT_EQ(source->volume(), 0.6f);
    source->Play();  // a muted start is silent too
    EXPECT_FLOAT_EQ(silent.Describe()["playing"][0]["volume"].get<float>(), 0.0f);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(silent.Describe()["playing"][0]["volume"].get<float>(), 0.6f);
}

TEST_F(AudioTest, AMissingOrUnsafeClipLogsOnceAndPlaysNothing) {
    for (const char* clip : {"nosuch", "../second", ""}) {
        Log::ClearLines();
        source->clip = clip;
        source->Play();
        source->Play();
        EXPECT_FALSE(source->isPlaying()) << clip;
        int lines = 0;
        // Each matching line adds 1. The quotes are part of the search text, so the whole clip
        // name has to match, and two Play calls must still leave a count of 1.
        for (const auto& line : Log::Lines())
            lines += line.text.find("\"" + std::string(clip) + "\" cannot be played") != std::string::npos;
        EXPECT_EQ(lines, 1) << clip;
    }
    source->clip = "second";
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << "a bad clip does not spoil the others";
}

TEST_F(AudioTest, EnablingPlaysOnAwakeAndDisablingStops) {
    GameObject& object = engine.scene().CreateObject("Jingle");
    // Made inactive before the component is added, so the clip can be set before the source is
    // first enabled.
    object.SetActive(false);
    auto& jingle = object.AddComponent<AudioSource>();
    jingle.clip = "second";
    jingle.Play();
    EXPECT_FALSE(jingle.isPlaying()) << "an inactive source stays quiet";

    object.SetActive(true);
    EXPECT_TRUE(jingle.isPlaying()) << "playOnAwake is on by default";
    jingle.SetEnabled(false);
    EXPECT_FALSE(jingle.isPlaying());
    // Enabling starts the clip every time, not just the first, and takes effect without a frame in
    // between.
    jingle.SetEnabled(true);
    EXPECT_TRUE(jingle.isPlaying());
    engine.scene().Destroy(object);
    // Only 0.25 s of the one-second clip has passed, so the count drops to 0 because the object
    // was destroyed and not because the clip ran out.
    Frames(1);
    EXPECT_EQ(Silent().playingCount(), 0u);
}

TEST_F(AudioTest, ANewBackendDoesNotInheritTheOldVoices) {
    // Looping rules out the clip simply ending, so the source can stop playing only because its
    // backend was replaced.
    source->loop = true;
    source->Play();
    engine.Get<Audio>().SetBackend(std::make_unique<SilentAudio>());
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot();  // the new backend's first voice must not pass for the source's
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

// Points SDL at an audio driver for one test.
class AudioDriver {
  public:
    explicit AudioDriver(const char* name) {
        // Copied into a string before setenv, which may invalidate the pointer from getenv. An
        // empty optional records that the variable was unset, so the destructor removes it again.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

  private:
    std::optional<std::string> old_;
};

// Open gives back a usable backend even when the driver cannot start, and logs the reason, so
// callers need no null check.
TEST(SdlMixerAudioTest, FallsBackToSilenceWhenNoDeviceOpens) {
    Log::ClearLines();
    AudioDriver driver("no-such-driver");
    std::unique_ptr<AudioBackend> backend = SdlMixerAudio::Open();
    EXPECT_EQ(backend->Name(), "silent");
    EXPECT_TRUE(Log::Contains("Audio: no sound device"));

    // The fallback still keeps time, so the game behaves as with sound.
    Engine engine;
    Audio& audio = engine.Get<Audio>();
    audio.SetBackend(std::move(backend));
    auto& source = engine.scene().CreateObject("S").AddComponent<AudioSource>();
    source.clip = "upgrade";
    source.playOnAwake = false;
    engine.Frame(kDt);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    engine.Frame(kDt);
    engine.Frame(kDt);
    EXPECT_FALSE(source.isPlaying()) << "upgrade is shorter than half a second";
}

TEST(SdlMixerAudioTest, ProbingForADeviceKeepsTheLibrariesOffStderrAndSaysWhy) {
    // On a machine without a sound card the ALSA driver prints its failed configuration steps.
    AudioDriver driver("alsa");
    std::string why;
    ::testing::internal::CaptureStderr();
    std::unique_ptr<AudioBackend> backend = SdlMixerAudio::Open(&why);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    // With a working device there is no failure to explain, so the check on the reason is skipped.
    // The check for a quiet stderr has already run by then.
    if (backend->Name() != "silent") GTEST_SKIP() << "a sound device opened here";
    EXPECT_FALSE(why.empty());
}

// The mixer's scale runs from 0 to 128, so 0.5 maps to 64. Out-of-range volumes are clamped first
// and NaN counts as silence.
TEST(SdlMixerAudioTest, MapsVolumeToTheMixersRange) {
    struct Case {
        float volume;
        int mix;
    };
    const Case cases[] = {{0, 0},   {0.5f, 64}, {1, 128},
                          {2, 128}, {-1, 0},    {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(SdlMixerAudio::MixVolume(c.volume), c.mix) << c.volume;
}

// SDL's dummy driver opens without hardware and consumes sound at the real rate, so the mixer's
// channel bookkeeping can be checked here.
TEST(SdlMixerAudioTest, EachVoiceOwnsItsChannelUntilAnotherTakesIt) {
    AudioDriver driver("dummy");
    std::unique_ptr<AudioBackend> opened = SdlMixerAudio::Open();
    // Open may return the silent fallback, for which the cast gives null. The pointer only
    // borrows; opened keeps ownership.
    auto* mixer = dynamic_cast<SdlMixerAudio*>(opened.get());
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";

    TempSounds sounds;
    WriteWav(sounds.dir() / "tone.wav", 22050, 1, 16, 22050);
    const ClipInfo info = mixer->Load("tone", sounds.dir() / "tone.wav");
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_NEAR(info.seconds, 1.0, 0.01) << "converted to 44.1 kHz stereo, still a second";
    // 0 is the number for "no voice", returned for a clip that was never loaded and, further down,
    // when no channel is left.
    EXPECT_EQ(mixer->Play("absent", 1, false), 0u);

    // Looped because the dummy driver really consumes the sound: a one-second voice could
    // otherwise end by itself during the test.
    const uint64_t first = mixer->Play("tone", 1, true);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(mixer->IsPlaying(first));
    mixer->Stop(first);
    EXPECT_FALSE(mixer->IsPlaying(first));
    const uint64_t second = mixer->Play("tone", 0.5f, true);  // likely on the freed channel
    EXPECT_TRUE(mixer->IsPlaying(second));
    EXPECT_FALSE(mixer->IsPlaying(first)) << "the old voice must not pass for the new one";
    mixer->Stop(first);
    EXPECT_TRUE(mixer->IsPlaying(second)) << "stopping a finished voice leaves its channel's new owner alone";

    // More voices than channels: the mixer grows up to its limit, then drops new voices.
    std::vector<uint64_t> voices{second};
    // Starts at 1 because second already holds a channel, so the loop fills exactly the channels
    // that remain.
    for (int i = 1; i < SdlMixerAudio::kMaxMixChannels; ++i) voices.push_back(mixer->Play("tone", 1, true));
    EXPECT_EQ(mixer->mixChannels(), SdlMixerAudio::kMaxMixChannels);
    for (uint64_t voice : voices) EXPECT_TRUE(mixer->IsPlaying(voice));
    // At the limit the new voice is refused; none of the running ones is cut off to make room.
    EXPECT_EQ(mixer->Play("tone", 1, true), 0u);
}

}  // namespace
}  // namespace engine
