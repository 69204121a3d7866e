#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game::test {

// A fresh engine with an in-memory store, a scene named "Main" and a fixed frame length.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::ClearLines();
        engine_ = std::make_unique<engine::Engine>(7, "Main");
    }
    void TearDown() override { engine_.reset(); }

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine_->Frame(dt);
    }

  private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game::test
