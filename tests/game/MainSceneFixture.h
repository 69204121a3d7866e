#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/RectTransform.h"

namespace game::test {

// The slot keys in the scene's slot order: the close ring, then the remote ring.
inline constexpr std::array<const char*, 10> kSlots = {
    "UpperLeftPoint",       "UpperRightPoint",       "DownLeftPoint",      "DownRightPoint",
    "RemoteUpperLeftPoint", "RemoteUpperRightPoint", "RemoteLeftMidPoint", "RemoteRightMidPoint",
    "RemoteDownLeftPoint",  "RemoteDownRightPoint"};

// The real Main scene on an in-memory store, started by one frame.
class MainSceneTest : public ::testing::Test {
  protected:
    void TearDown() override { engine_.reset(); }

    // `seed` writes the store before the scene loads, as a saved game would be.
    void Start(const std::function<void(engine::Prefs&)>& seed = nullptr, int frames = 1) {
        engine::Log::ClearLines();
        engine_ = std::make_unique<engine::Engine>(7, "Main");
        const std::string assets = std::string(RA_SOURCE_DIR) + "/assets";
        engine::LoadScene(engine_->scene(), assets + "/scenes/Main.json", assets + "/templates");
        if (seed) seed(engine_->prefs());
        Frames(frames);
    }
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine_->Frame(dt);
    }
    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::Prefs& prefs() { return engine_->prefs(); }
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* object = scene().Find(path);
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }

    // Presses and releases the pointer on an interface element's centre, a frame each.
    void Click(const std::string& path) {
        auto* rect = Object(path).GetComponent<engine::RectTransform>();
        if (!rect) throw std::runtime_error(path + " has no rect");
        const auto centre = rect->ScreenCenter();
        if (!centre) throw std::runtime_error(path + " is not on the screen");
        engine_->input().PointerDown(*centre);
        Frames(1);
        engine_->input().PointerUp(*centre);
        Frames(1);
    }

  private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game::test
