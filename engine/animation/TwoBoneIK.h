#pragma once
#include "engine/core/Transform.h"

namespace engine {

// Turns an arm chain so that `hand` reaches `goal`: `lower` (the elbow) must be a descendant of
// `upper` (the shoulder) and `hand` a descendant of `lower`. The elbow bends in the plane the arm
// already bends in; a goal out of reach gets the arm stretched towards it, one too close the arm
// folded as far as its lengths allow. Only the rotations of `upper` and `lower` change.
// Returns false, changing nothing, for a chain with a bone of no length or a goal on the shoulder.
bool SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& hand, const Vector3& goal);

}  // namespace engine
