/*
 * Keeps a list of particle systems and a list of trails, which the components join in OnEnable and
 * leave in OnDisable. Animate drops dead references, then steps the particles by the frame's delta
 * and samples the trails at the absolute game time.
 */
#include "engine/effects/EffectsSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    // A system listed twice would be simulated twice a frame and age at double speed.
    if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end()) list.emplace_back(item);
}
}  // namespace

void EffectsSystem::Add(ParticleSystem& system) {
    AddOnce(systems_, system);
}
void EffectsSystem::Remove(ParticleSystem& system) {
    std::erase(systems_, Ref<ParticleSystem>(system));
}
void EffectsSystem::Add(TrailRenderer& trail) {
    AddOnce(trails_, trail);
}
void EffectsSystem::Remove(TrailRenderer& trail) {
    std::erase(trails_, Ref<TrailRenderer>(trail));
}

void EffectsSystem::Animate() {
    // Dead references go first, since the loops below dereference each entry unchecked.
    std::erase_if(systems_, [](const Ref<ParticleSystem>& s) { return !s; });
    std::erase_if(trails_, [](const Ref<TrailRenderer>& t) { return !t; });
    const Time& time = engine_->time();
    // Nothing here calls game code, so the lists cannot change under the loops.
    for (const Ref<ParticleSystem>& system : systems_)
        if (system->IsActiveAndEnabled()) system->Simulate(time.deltaTime);
    for (const Ref<TrailRenderer>& trail : trails_)
        if (trail->IsActiveAndEnabled()) trail->Sample(time.time);
}

}  // namespace engine
