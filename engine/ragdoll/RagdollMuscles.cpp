/*
 * Collects the ragdoll's muscles anew on each call, keeping no list, and hands one pin weight to
 * all of them.
 */
#include "engine/ragdoll/RagdollMuscles.h"

#include "engine/core/GameObject.h"
#include "engine/ragdoll/Muscle.h"

namespace engine {

RA_COMPONENT(RagdollMuscles);

std::vector<Muscle*> RagdollMuscles::muscles() const {
    return gameObject().GetComponentsInChildren<Muscle>();
}

void RagdollMuscles::SetPinWeight(float weight) {
    for (Muscle* muscle : muscles()) muscle->SetPinWeight(weight);
}

}  // namespace engine
