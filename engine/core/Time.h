#pragma once

namespace engine {

// The clock of one engine. Game code reads it through Engine::Current().time().
struct Time {
    float deltaTime = 0;          // scaled seconds of this frame (the fixed delta inside fixed steps)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double time = 0;           // scaled seconds since the start
    double unscaledTime = 0;   // real seconds since the start
    double fixedTime = 0;      // scaled seconds simulated by fixed steps
    long long frameCount = 0;  // frames begun so far; the first frame is frame 1
    bool inFixedStep = false;
};

}  // namespace engine
