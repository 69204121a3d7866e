/*
 * Works out the box in world space from the transform on every call, so the answers follow the
 * object without waiting for a physics step.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"

namespace engine {

RA_COMPONENT(BoxCollider);

Vector3 BoxCollider::worldCenter() const {
    return transform().TransformPoint(center);
}

Vector3 BoxCollider::worldHalfExtents() const {
    return glm::abs(size * transform().lossyScale()) * 0.5f;
}

Vector3 BoxCollider::ClosestPoint(const Vector3& worldPoint) const {
    const Quaternion rotation = transform().rotation();
    const Vector3 middle = worldCenter();
    const Vector3 half = worldHalfExtents();
    // In the box's own axes the nearest point is a clamp per axis: with half extents (1, 1, 1),
    // local (3, 0.5, 0) becomes (1, 0.5, 0).
    const Vector3 local = glm::inverse(rotation) * (worldPoint - middle);
    return middle + rotation * glm::clamp(local, -half, half);
}

}  // namespace engine
