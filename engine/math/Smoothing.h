#pragma once
// Stepping a value towards a target over frames: bounded steps and critically damped smoothing,
// for plain values and for angles in degrees (which go the shorter way round).

namespace engine {

// The signed difference from angle `current` to angle `target`, in degrees, in (−180, 180].
float DeltaAngle(float current, float target);

// `current` moved towards `target` by at most `maxDelta`; it lands on `target` without overshooting.
float MoveTowards(float current, float target, float maxDelta);
// The same for angles in degrees, the shorter way round; the result is `target` itself once it is
// within reach, else `current` plus the step (not wrapped).
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped smoothing: `current` eased towards `target` as a spring that settles in about
// `smoothTime` seconds without overshooting. `velocity` is the caller's state and is updated.
// A step of zero or negative time changes nothing; speeds are capped at `maxSpeed` units per second.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
// The same for angles in degrees, the shorter way round; the result is not wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = 1e30f);

}  // namespace engine
