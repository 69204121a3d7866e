/*
 * Lists each animator at most once and advances the listed ones with one common time step per
 * frame, working from a copy of the list.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

void AnimationSystem::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), Ref<Animator>(animator)) == animators_.end())
        animators_.emplace_back(animator);
}

void AnimationSystem::Remove(Animator& animator) {
    std::erase(animators_, Ref<Animator>(animator));
}

void AnimationSystem::Animate() {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    pass_.assign(animators_.begin(), animators_.end());
    const float dt = engine_->time().deltaTime;
    // Tested again before each call, because an earlier animator's event handler may have
    // destroyed or disabled a later one.
    for (const Ref<Animator>& animator : pass_)
        if (animator && animator->IsActiveAndEnabled()) animator->Advance(dt);
    pass_.clear();
}

}  // namespace engine
