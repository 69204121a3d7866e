#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/scene/Ceiling.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

struct Particle {
    Vector3 position;  // world space
    Vector3 velocity;
    float size = 1;
    Color color;
    float age = 0;
    float lifetime = 1;
};

// A simple emitter. Particles leave the object's world position along its forward axis, spread in
// a cone, and live in world space; the effects subsystem simulates them in the Animate stage and the
// renderer draws whatever `particles()` holds.
//
// Playing: one cycle lasts `duration` seconds; a looping system starts a new cycle after each, a
// non-looping one stops emitting after the first and stops playing once its last particle died.
// Enabling the component plays it when `playOnAwake` is set; disabling stops and clears it, so a
// pooled effect shown again starts from the beginning.
class ParticleSystem : public Behaviour {
  public:
    // Ceilings a scene file is held to (the shipped effects use at most 60 particles): particles are
    // kept and simulated one by one, and a cycle's burst and a second's emission are loops.
    static constexpr int kMaxParticles = 10000;
    static constexpr float kMaxRateOverTime = 10000;

    float duration = 5;  // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor;
    float rateOverTime = 10;  // particles per second while emitting
    int burst = 0;            // particles emitted at once when a cycle begins
    float spreadAngle = 25;   // half-angle of the emission cone, degrees
    float gravityModifier = 0;
    int maxParticles = 1000;
    // Seed of the particles' own random sequence; 0 takes one from the engine's random at each Play,
    // so runs with the same engine seed look the same.
    int seed = 0;

    // Starts a cycle; a system that is already emitting carries on.
    void Play();
    // Stops emitting; the live particles fade out by themselves unless `clear` removes them too.
    void Stop(bool clear = false);
    // Removes every live particle; playing goes on.
    void Clear();

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by `dt` scaled seconds (the effects subsystem calls it every frame).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("duration", &ParticleSystem::duration);
        t.Field("loop", &ParticleSystem::loop);
        t.Field("playOnAwake", &ParticleSystem::playOnAwake);
        t.Field("startLifetime", &ParticleSystem::startLifetime);
        t.Field("startSpeed", &ParticleSystem::startSpeed);
        t.Field("startSize", &ParticleSystem::startSize);
        t.Field("startColor", &ParticleSystem::startColor);
        t.Field("rateOverTime", &ParticleSystem::rateOverTime,
                Ceiling(kMaxRateOverTime, "particles a second"));
        t.Field("burst", &ParticleSystem::burst, Ceiling(kMaxParticles, "particles in a burst"));
        t.Field("spreadAngle", &ParticleSystem::spreadAngle);
        t.Field("gravityModifier", &ParticleSystem::gravityModifier);
        t.Field("maxParticles", &ParticleSystem::maxParticles, Ceiling(kMaxParticles, "particles"));
        t.Field("seed", &ParticleSystem::seed);
        t.Method("Play", &ParticleSystem::Play);
        t.Method("Clear", &ParticleSystem::Clear);
    }

  private:
    void StartCycle();
    void Emit(int count);

    std::vector<Particle> particles_;
    Random random_;
    float time_ = 0;
    float toEmit_ = 0;  // fractional particles carried to the next frame
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
