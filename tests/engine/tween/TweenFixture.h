/*
 * Shared base for the tween tests: each test gets its own engine, moves it on by calling Step, and
 * reads results through Now or the events_ list. The log is cleared before the engine is built, so
 * a test sees lines from its own run.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace engine::tween_test {

// A real engine stepped at a fixed, exactly representable delta, so times add up without drift.
class TweenFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.125f;

    void SetUp() override {
        Log::ClearLines();
        // The engine must exist first: tweens_ is a borrowed pointer into it and is of no use
        // after TearDown.
        engine_ = std::make_unique<Engine>(1, "Main");
        tweens_ = &engine_->Get<Tweens>();
    }
    void TearDown() override { engine_.reset(); }

    Engine& engine() { return *engine_; }
    Tweens& tweens() { return *tweens_; }
    void Step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) engine_->Frame(dt);
    }
    double Now() const { return engine_->time().time; }
    Transform& NewTransform(const std::string& name = "Thing", Transform* parent = nullptr) {
        return engine_->scene().CreateObject(name, parent).transform();
    }
    // "name@time" entries, in the order things happened.
    TweenCallback Note(std::string name) {
        // Captures this, so the callback must not outlive the fixture.
        return [this, name = std::move(name)] {
            char at[32];
            std::snprintf(at, sizeof at, "@%.3f", Now());
            events_.push_back(name + at);
        };
    }

    std::vector<std::string> events_;
    std::unique_ptr<Engine> engine_;
    Tweens* tweens_ = nullptr;
};

}  // namespace engine::tween_test
