/*
 * Owns the frame loop and the current-engine pointer. A frame advances the clock, runs as many
 * fixed steps as the accumulated scaled time allows, then takes the scene and subsystems through
 * their stages in a set order. Constructing an engine makes it current, and destroying it restores
 * the one before.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
Engine* g_current = nullptr;
// A frame never simulates more than this many fixed steps, so a stall cannot snowball.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Engine::Engine(uint32_t seed, std::string sceneName)
    : random_(seed),
      tasks_(std::make_unique<TaskScheduler>(*this)),
      scene_(std::make_unique<Scene>(*this, std::move(sceneName))),
      previous_(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // Reset by hand because members are destroyed only after this body, by which time the
    // subsystems would already be gone.
    scene_.reset();
    // The edge subsystems go last: the store commits what the others wrote on their way out.
    std::stable_partition(subsystems_.begin(), subsystems_.end(),
                          [](const auto& entry) { return !entry.second->AtFrameEdge(); });
    subsystems_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::Frame(float dt) {
    // With several engines alive, the one running a frame becomes current.
    g_current = this;
    if (!scene_->activated()) scene_->Activate();

    time_.frameCount += 1;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    // Edge subsystems begin before the others and end after them, so they bracket the frame.
    EachSubsystem([](Subsystem& s) { s.BeginFrame(); }, Edges::Only);
    EachSubsystem([](Subsystem& s) { s.BeginFrame(); }, Edges::Skip);

    scene_->RunStarts();
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // A small tolerance keeps 0.02 s steps from drifting a frame late on float rounding.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        // With a 0.02 s step, a frame adding 0.5 s runs 8 steps (0.16 s); the ninth pass drops the
        // remaining time, so fixedTime falls behind time.
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        time_.inFixedStep = true;
        const float frameDelta = time_.deltaTime;
        // Handlers reading deltaTime during a step see the fixed delta; the frame's own value
        // returns before the next starts run.
        time_.deltaTime = time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        scene_->RunFixedStep();
        EachSubsystem([&](Subsystem& s) { s.PhysicsStep(time_.fixedDeltaTime); });
        EachSubsystem([](Subsystem& s) { s.AfterPhysicsStep(); });
        time_.deltaTime = frameDelta;
        time_.inFixedStep = false;
        scene_->RunStarts();
    }

    scene_->RunFrame();
    tasks_->Advance();
    EachSubsystem([](Subsystem& s) { s.UpdateTweens(); });
    EachSubsystem([](Subsystem& s) { s.Animate(); });
    scene_->RunLateFrame();
    EachSubsystem([](Subsystem& s) { s.Render(); });
    // Destroyed objects stay in memory until here, which lets the passes above keep using a
    // behaviour after calling it.
    scene_->FlushDestroyed();
    EachSubsystem([](Subsystem& s) { s.EndFrame(); }, Edges::Skip);
    EachSubsystem([](Subsystem& s) { s.EndFrame(); }, Edges::Only);
}

}  // namespace engine
