#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Animator;
class Engine;

// Advances the enabled animators of one engine in the Animate stage, after the tweens and before
// the late-frame handlers, in the order they were enabled. Animators enabled during the pass (by an
// animation event, say) start with the next frame.
class AnimationSystem : public Subsystem {
  public:
    explicit AnimationSystem(Engine& engine) : engine_(&engine) {}

    void Add(Animator& animator);
    void Remove(Animator& animator);

    void Animate() override;

  private:
    Engine* engine_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> pass_;  // this frame's list: handlers may change the other
};

}  // namespace engine
