/*
 * Gives a test an empty temporary folder, points the animation library at it and puts the former
 * root back afterwards. Tests write their clips and controllers there first, then let the library
 * load them by name.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// A private animation folder per test, with the library pointed at it.
class AnimationFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("anim-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(getpid());
        // Parameterised tests have slashes in their names, which would otherwise make nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        folder_ = std::filesystem::path(::testing::TempDir()) / name;
        // A process id can come round again, so leftovers are removed first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // Must be read before SetRoot replaces it.
        previousRoot_ = AnimationLibrary::Root();
        AnimationLibrary::SetRoot(folder_);
        Log::ClearLines();
    }
    void TearDown() override {
        AnimationLibrary::SetRoot(previousRoot_);
        std::filesystem::remove_all(folder_);
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    void Write(const std::string& file, const std::string& text) { std::ofstream(folder_ / file) << text; }
    void Controller(const std::string& name, const std::string& text) {
        Write(name + ".controller.json", text);
    }
    void Clip(const std::string& name, const std::string& text) { Write(name + ".clip.json", text); }
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::filesystem::path previousRoot_;
};

}  // namespace engine
