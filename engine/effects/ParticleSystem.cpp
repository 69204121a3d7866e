#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/effects/EffectsSystem.h"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;
// A very short looping cycle must not spin the frame: past this many cycles in one frame the rest
// of the frame is dropped.
constexpr int kMaxCyclesPerFrame = 64;
// Room made at the first play, so the particles of later frames never grow the buffer. A system
// allowed more than this grows past it only when it really holds more.
constexpr int kReservedParticles = 256;
}  // namespace

void ParticleSystem::Play() {
    if (playing_ && emitting_) return;
    const uint32_t own = seed != 0 ? static_cast<uint32_t>(seed)
                                   : static_cast<uint32_t>(scene().engine().random().Range(1, 0x7fffffff));
    random_.Seed(own);
    particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, kReservedParticles)));
    playing_ = true;
    emitting_ = true;
    StartCycle();
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    toEmit_ = 0;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::StartCycle() {
    time_ = 0;
    toEmit_ = 0;
    Emit(burst);
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Quaternion rotation = t.rotation();
    const float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * kDeg2Rad;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the cone's cap: cos θ uniform between cos(spread) and 1.
        const float cosTheta = 1 - random_.Value() * (1 - std::cos(spread));
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = random_.Value() * 2 * kPi;
        const Vector3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        p.size = startSize;
        p.color = startColor;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        // A looping system without a positive duration emits without cycles.
        const bool cycles = !(loop && duration <= 0);
        const float cycle = std::max(duration, 0.0f);
        float remaining = dt;
        for (int wraps = 0; emitting_;) {
            const bool toEnd = cycles && remaining >= cycle - time_;
            const float step = toEnd ? std::max(cycle - time_, 0.0f) : remaining;
            toEmit_ += std::max(rateOverTime, 0.0f) * step;
            const int whole = static_cast<int>(toEmit_);
            toEmit_ -= static_cast<float>(whole);
            Emit(whole);
            time_ = toEnd ? cycle : time_ + step;
            remaining -= step;
            if (!toEnd) break;
            if (!loop) {
                emitting_ = false;
            } else if (++wraps > kMaxCyclesPerFrame) {
                time_ = 0;
                break;
            } else {
                const float carry = toEmit_;
                StartCycle();
                toEmit_ = carry;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    scene().engine().Get<EffectsSystem>().Add(*this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
    time_ = 0;
    if (auto* effects = scene().engine().Find<EffectsSystem>()) effects->Remove(*this);
}

RA_COMPONENT(ParticleSystem);

}  // namespace engine
