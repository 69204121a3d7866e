/*
 * Drives a particle system and a trail through whole engine frames and checks how many particles
 * or points are alive, where they are and what the clock reads. Settings are written after the
 * component is added but before the first frame, so they have to count from that frame on.
 * Particle tests share a fixture with a slow, countable emission; the seed and trail tests build
 * their own engines. Expected counts follow from birth time plus lifetime, with the end itself
 * counted as dead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"

namespace engine {
namespace {

// Quarter-second frames keep every emission count exact in binary floating point.
constexpr float kDt = 0.25f;

class ParticleSystemTest : public ::testing::Test {
  protected:
    // The component lives in the scene, so the reference stays usable as long as the engine and
    // the object do.
    ParticleSystemTest() : effect(engine.scene().CreateObject("Effect").AddComponent<ParticleSystem>()) {
        effect.duration = 1;
        effect.loop = false;
        effect.rateOverTime = 4;  // one particle per frame
        effect.startLifetime = 0.75f;
    }

    // Advances by count quarter seconds: Frames(4) is one full duration of the default effect.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kDt);
    }

    // Declared before effect because members are initialised in declaration order and effect is
    // taken from this engine's scene.
    Engine engine;
    ParticleSystem& effect;
};

TEST_F(ParticleSystemTest, NonLoopingSystemEmitsForItsDurationThenDiesOut) {
    Frames(1);
    EXPECT_TRUE(effect.isPlaying()) << "plays on enable";
    EXPECT_EQ(effect.particleCount(), 1);
    EXPECT_FLOAT_EQ(effect.time(), 0.25f);

    // Births fall at 0.25, 0.5, 0.75 and 1.0. At t = 1 the first is exactly 0.75 s old and already
    // gone, which leaves three.
    Frames(3);  // t = 1: the cycle is over, the last particle is born
    EXPECT_FALSE(effect.isEmitting());
    EXPECT_TRUE(effect.isPlaying()) << "still showing its particles";
    EXPECT_EQ(effect.particleCount(), 3) << "lifetime 0.75 s keeps the last three";

    // At t = 1.5 the one born at 1.0 remains; at 1.75 it reaches its lifetime too, and playing
    // ends with it.
    Frames(2);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_EQ(effect.particleCount(), 1);
    Frames(1);
    EXPECT_EQ(effect.particleCount(), 0);
    EXPECT_FALSE(effect.isPlaying());
}

TEST_F(ParticleSystemTest, LoopingSystemStartsACycleWithABurstEachDuration) {
    effect.loop = true;
    effect.rateOverTime = 0;
    effect.burst = 3;
    // Longer than the 2.25 s simulated, so no particle dies and the count is simply three per
    // cycle begun.
    effect.startLifetime = 10;
    Frames(1);
    EXPECT_EQ(effect.particleCount(), 3);
    Frames(3);  // t = 1.0: the second cycle begins
    EXPECT_EQ(effect.particleCount(), 6);
    // The clock wraps at the duration: 1.0 reads as 0, and 2.25 later reads as 0.25.
    EXPECT_FLOAT_EQ(effect.time(), 0);
    Frames(5);  // t = 2.25: a third cycle
    EXPECT_EQ(effect.particleCount(), 9);
    EXPECT_FLOAT_EQ(effect.time(), 0.25f);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_TRUE(effect.isEmitting());
}

TEST_F(ParticleSystemTest, WithoutPlayOnAwakeItWaitsForPlay) {
    effect.playOnAwake = false;
    Frames(2);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_EQ(effect.particleCount(), 0);
    effect.Play();
    Frames(1);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_EQ(effect.particleCount(), 1);
    effect.Play();  // already playing: carries on
    Frames(1);
    // A restart by the second Play would read 0.25 here.
    EXPECT_FLOAT_EQ(effect.time(), 0.5f);
}

TEST_F(ParticleSystemTest, DisablingStopsAndClearsAndEnablingPlaysAfresh) {
    Frames(3);
    ASSERT_EQ(effect.particleCount(), 3);
    effect.gameObject().SetActive(false);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_EQ(effect.particleCount(), 0);
    Frames(2);  // hidden: not simulated
    EXPECT_EQ(effect.particleCount(), 0);

    effect.gameObject().SetActive(true);
    // Playing resumes inside SetActive, before a frame has run, and the clock is back at 0.
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_FLOAT_EQ(effect.time(), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(effect.time(), 0.25f);
    EXPECT_EQ(effect.particleCount(), 1);
}

TEST_F(ParticleSystemTest, StopKeepsLiveParticlesUnlessAskedToClear) {
    effect.loop = true;
    Frames(2);
    effect.Stop();
    EXPECT_FALSE(effect.isPlaying());
    Frames(1);
    EXPECT_EQ(effect.particleCount(), 2) << "no new ones, the old ones still live";
    // t = 1.25: the younger particle, born at 0.5, has now reached 0.75 s.
    Frames(2);
    EXPECT_EQ(effect.particleCount(), 0);

    effect.Play();
    Frames(2);
    effect.Stop(true);
    EXPECT_EQ(effect.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesStayInsideTheConeAndUnderTheCap) {
    effect.loop = true;
    effect.rateOverTime = 800;
    effect.burst = 10;
    effect.startLifetime = 100;
    effect.maxParticles = 150;
    effect.spreadAngle = 20;
    effect.startSpeed = 2;
    effect.gameObject().transform().SetPosition({1, 2, 3});
    effect.gameObject().transform().SetEulerAngles({0, 90, 0});  // forward is +x
    // A frame of zero length releases the burst but gives the rate no time to emit and the
    // particles no time to move.
    engine.Frame(0.0f);
    ASSERT_EQ(effect.particleCount(), 10) << "the burst, not moved yet";
    for (const Particle& p : effect.particles()) EXPECT_EQ(p.position, Vector3(1, 2, 3));
    Frames(1);
    // The rate asks for 800 x 0.25 = 200 more on top of the burst's 10; the cap holds the total at
    // 150.
    ASSERT_EQ(effect.particleCount(), 150);
    for (const Particle& p : effect.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2, 1e-4f);
        // Rounding can push the dot product just past 1, where acos returns NaN, hence the clamp.
        // The angle is measured from the axis, so spreadAngle bounds the half angle of the cone.
        const float angle =
            std::acos(std::clamp(glm::dot(glm::normalize(p.velocity), Vector3(1, 0, 0)), -1.f, 1.f));
        EXPECT_LE(angle, 20 * kDeg2Rad + 1e-4f);
    }
}

// Builds a separate engine per call, so two calls share no random state. The wide cone lets the
// random draws show in the velocities.
std::vector<Vector3> Velocities(uint32_t engineSeed, int ownSeed) {
    Engine engine(engineSeed);
    ParticleSystem& effect = engine.scene().CreateObject("Effect").AddComponent<ParticleSystem>();
    effect.burst = 5;
    effect.spreadAngle = 60;
    effect.seed = ownSeed;
    engine.Frame(kDt);
    std::vector<Vector3> out;
    for (const Particle& p : effect.particles()) out.push_back(p.velocity);
    return out;
}

TEST(ParticleSystemSeeds, SameSeedSameParticles) {
    // An own seed of 0 leaves the choice to the engine's seed, as the next two checks show.
    EXPECT_EQ(Velocities(7, 0), Velocities(7, 0));
    EXPECT_NE(Velocities(7, 0), Velocities(8, 0));
    EXPECT_EQ(Velocities(7, 42), Velocities(8, 42)) << "an own seed ignores the engine's";
}

TEST(TrailRendererTest, LaysPointsWhileEmittingAndDropsThemWithAge) {
    Engine engine;
    GameObject& object = engine.scene().CreateObject("Weapon");
    TrailRenderer& trail = object.AddComponent<TrailRenderer>();
    trail.time = 1;
    trail.minVertexDistance = 0.5f;
    trail.emitting = false;

    engine.Frame(kDt);
    EXPECT_EQ(trail.positionCount(), 0);

    trail.emitting = true;
    // The points are laid at t = 0.5, 0.75 and 1.25; index 0 is the oldest.
    for (float x : {0.0f, 1.0f, 1.2f, 2.0f}) {  // 1.2 is too close to 1 to count
        object.transform().SetPosition({x, 0, 0});
        engine.Frame(kDt);
    }
    ASSERT_EQ(trail.positionCount(), 3);
    EXPECT_EQ(trail.GetPosition(0), Vector3(0, 0, 0));
    EXPECT_EQ(trail.GetPosition(1), Vector3(1, 0, 0));
    EXPECT_EQ(trail.GetPosition(2), Vector3(2, 0, 0));
    EXPECT_THROW(trail.GetPosition(3), std::out_of_range);

    trail.emitting = false;
    // Moved well beyond the minimum distance, yet no point is added while emission is off; ageing
    // goes on regardless.
    object.transform().SetPosition({5, 0, 0});
    engine.Frame(kDt);  // t = 1.5: the point laid at 0.5 has lived a second
    ASSERT_EQ(trail.positionCount(), 2);
    EXPECT_EQ(trail.GetPosition(0), Vector3(1, 0, 0));

    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);

    trail.emitting = true;
    engine.Frame(kDt);
    // With no earlier point to measure from, the first one is laid even though the object has not
    // moved.
    ASSERT_EQ(trail.positionCount(), 1);
    object.SetActive(false);
    EXPECT_EQ(trail.positionCount(), 0) << "a hidden trail starts afresh";
}

}  // namespace
}  // namespace engine
