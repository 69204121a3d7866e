#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Engine;
class ParticleSystem;
class TrailRenderer;

// Runs the enabled particle systems and trails of one engine in the Animate stage, after the
// tweens have moved things, so the renderer draws this frame's state.
class EffectsSystem : public Subsystem {
  public:
    explicit EffectsSystem(Engine& engine) : engine_(&engine) {}

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    void Add(TrailRenderer& trail);
    void Remove(TrailRenderer& trail);

    void Animate() override;

  private:
    Engine* engine_;
    std::vector<Ref<ParticleSystem>> systems_;
    std::vector<Ref<TrailRenderer>> trails_;
};

}  // namespace engine
