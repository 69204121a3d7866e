#include "engine/platform/Assets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Half a second of 8 kHz 8-bit mono silence.
std::string Wav() {
    const uint32_t frames = 4000;
    std::string out = "RIFF";
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + frames);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    out += "data";
    u32(frames);
    out.append(frames, char(0x80));
    return out;
}

// A little game's worth of data under one root: a scene that clones a template, an animation
// controller with its clip, and a sound.
const std::map<std::string, std::string>& Files() {
    static const std::map<std::string, std::string> files = {
        {"scenes/Tiny.json", R"({"scene": "Tiny", "objects": [{"template": "Crate", "name": "Box"}]})"},
        {"templates/Crate.json", R"({"position": [1, 2, 3]})"},
        {"animation/Wave.controller.json", R"({"states": [{"name": "Idle", "clip": "WaveHand"}]})"},
        {"animation/WaveHand.clip.json", R"({"length": 0.75})"},
        {"sounds/beep.wav", Wav()},
    };
    return files;
}

// Restores the root, the reader and the animation library's folder whatever a test did.
class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = AssetRoot();
        AnimationLibrary::SetRoot({});  // follow the asset root
        dir_ = fs::temp_directory_path() / ("ra-assets-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        SetAssetReader(nullptr);
        SetAssetRoot(previousRoot_);
        AnimationLibrary::SetRoot({});
        fs::remove_all(dir_);
    }

    void WriteAll(const fs::path& root) {
        for (const auto& [path, bytes] : Files()) {
            fs::create_directories((root / path).parent_path());
            std::ofstream(root / path, std::ios::binary) << bytes;
        }
    }

    // What the game's loaders make of the data under the current root.
    void LoadEverything() {
        Engine engine;
        LoadScene(engine.scene(), AssetRoot() / "scenes" / "Tiny.json", AssetRoot() / "templates");
        GameObject* box = engine.scene().Find("Box");
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->transform().position().y, 2.0f);
        const auto controller = AnimationLibrary::Controller("Wave");
        ASSERT_EQ(controller->states.size(), 1u);
        ASSERT_TRUE(controller->states[0].clip);
        EXPECT_FLOAT_EQ(controller->states[0].clip->length, 0.75f);
        const auto length = engine.Get<Audio>().ClipLength("beep");
        ASSERT_TRUE(length.has_value());
        EXPECT_DOUBLE_EQ(*length, 0.5);
    }

    fs::path dir_;
    fs::path previousRoot_;
};

// Pointing the root elsewhere moves every loader's default with it: the scene, its templates, the
// animation files and the sounds all come from the new folder.
TEST_F(AssetsTest, EveryLoaderReadsUnderTheRootItIsPointedAt) {
    WriteAll(dir_ / "other-assets");
    SetAssetRoot(dir_ / "other-assets");
    EXPECT_EQ(Audio::DefaultSoundFolder(), dir_ / "other-assets" / "sounds");
    EXPECT_EQ(AnimationLibrary::Root(), dir_ / "other-assets" / "animation");
    LoadEverything();
}

// A reader that serves the files from memory and notes each read, as a phone's package would.
class PackageReader : public AssetReader {
  public:
    PackageReader(fs::path root, std::vector<std::string>* reads) : root_(std::move(root)), reads_(reads) {}
    bool Exists(const fs::path& path) const override { return Files().contains(Key(path)); }
    std::string Read(const fs::path& path, std::uintmax_t) const override {
        reads_->push_back(Key(path));
        const auto found = Files().find(Key(path));
        if (found == Files().end()) throw AssetError(path.string() + ": not in the package", true);
        return found->second;
    }

  private:
    std::string Key(const fs::path& path) const { return path.lexically_relative(root_).generic_string(); }
    fs::path root_;
    std::vector<std::string>* reads_;
};

// No file exists on disk: everything loads all the same, so no loader reads around the seam.
TEST_F(AssetsTest, EveryReadGoesThroughTheInstalledReader) {
    const fs::path root = dir_ / "not-on-disk";
    SetAssetRoot(root);
    std::vector<std::string> reads;
    SetAssetReader(std::make_unique<PackageReader>(root, &reads));
    LoadEverything();
    std::vector<std::string> expected;
    for (const auto& [path, bytes] : Files()) expected.push_back(path);
    std::sort(reads.begin(), reads.end());
    EXPECT_EQ(reads, expected);
    EXPECT_FALSE(fs::exists(root));
}

// What a loader says when the reader has nothing, or something it cannot parse.
TEST_F(AssetsTest, MissingAndBrokenAssetsAreRefusedWithTheirPath) {
    WriteAll(dir_);
    SetAssetRoot(dir_);
    std::ofstream(dir_ / "templates" / "Crate.json") << "{ not json";
    Engine engine;
    try {
        LoadScene(engine.scene(), AssetRoot() / "scenes" / "Tiny.json", AssetRoot() / "templates");
        ADD_FAILURE() << "a broken template loaded";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("Crate.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("syntax error at line 1"), std::string::npos) << e.what();
    }
    fs::remove(dir_ / "templates" / "Crate.json");
    try {
        Engine again;
        LoadScene(again.scene(), AssetRoot() / "scenes" / "Tiny.json", AssetRoot() / "templates");
        ADD_FAILURE() << "a missing template loaded";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("no such template file"), std::string::npos) << e.what();
    }
    EXPECT_THROW(AnimationLibrary::Clip("Absent"), MissingKeyError);
    EXPECT_FALSE(engine.Get<Audio>().ClipLength("absent").has_value());
}

// Both readers: whole files byte for byte, the empty file, and a missing one told apart from one
// that exists but cannot be opened.
TEST_F(AssetsTest, ReadersReturnWholeFilesAndTellMissingFromUnreadable) {
    const std::string bytes = Wav();
    std::ofstream(dir_ / "a.wav", std::ios::binary) << bytes;
    std::ofstream(dir_ / "empty.json");
    const FileAssetReader files;
    const SdlAssetReader sdl;
    for (const AssetReader* reader :
         {static_cast<const AssetReader*>(&files), static_cast<const AssetReader*>(&sdl)}) {
        SCOPED_TRACE(reader == &files ? "files" : "SDL");
        EXPECT_EQ(reader->Read(dir_ / "a.wav", kAnySize), bytes);
        EXPECT_EQ(reader->Read(dir_ / "empty.json", kAnySize), "");
        EXPECT_TRUE(reader->Exists(dir_ / "a.wav"));
        EXPECT_FALSE(reader->Exists(dir_ / "b.wav"));
        try {
            reader->Read(dir_ / "b.wav", kAnySize);
            ADD_FAILURE() << "a missing file was read";
        } catch (const AssetError& e) {
            EXPECT_TRUE(e.missing());
            EXPECT_NE(std::string(e.what()).find("b.wav"), std::string::npos) << e.what();
        }
    }
    // Root ignores file modes; only an ordinary user can see the difference.
    if (::geteuid() != 0) {
        ::chmod((dir_ / "a.wav").c_str(), 0);
        try {
            files.Read(dir_ / "a.wav", kAnySize);
            ADD_FAILURE() << "an unreadable file was read";
        } catch (const AssetError& e) {
            EXPECT_FALSE(e.missing()) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine
