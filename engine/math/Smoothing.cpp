#include "engine/math/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace engine {

float DeltaAngle(float current, float target) {
    float delta = std::fmod(target - current, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowards(float current, float target, float maxDelta) {
    const float difference = target - current;
    if (std::abs(difference) <= maxDelta) return target;
    return current + std::copysign(maxDelta, difference);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // No time passed: the overshoot guard below would divide by zero.
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(smoothTime, 1e-4f);
    const float omega = 2.0f / smoothTime;
    // A cheap, accurate stand-in for exp(-omega * dt) over the range a frame covers.
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;  // the target, moved closer when the speed is capped
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = goal + (change + temp) * decay;

    // Never past the target: stop on it, at rest relative to it.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime,
                      maxSpeed);
}

}  // namespace engine
