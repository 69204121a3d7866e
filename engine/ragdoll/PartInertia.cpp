/*
 * Works out a body's inverse inertia in world axes and keeps it until something it depends on
 * changes. Each request first settles which box counts, then compares the body's world version,
 * mass, box and box size with those of the kept result, and rebuilds on a difference. The box
 * lookup has its own cache, tied to a collider switch counter.
 */
#include "engine/ragdoll/PartInertia.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/MuscleDrive.h"

namespace engine {

const BoxCollider* PartInertia::SolidBox(const Rigidbody& body) {
    const BoxCollider* kept = box_.get();
    // While no collider was switched, the first solid box stays the first unless it turned trigger:
    // on a running object a box that came or was switched on since would have been counted.
    if (looked_ && !passedTrigger_ && switches_ == Collider::switchVersion() &&
        (kept ? kept->enabled() && !kept->isTrigger : !box_.Identity()))
        return kept;
    bool passedTrigger = false;
    const BoxCollider* box = body.gameObject().FindComponent<BoxCollider>([&](const BoxCollider& b) {
        if (b.enabled() && b.isTrigger) passedTrigger = true;
        return b.enabled() && !b.isTrigger;
    });
    looked_ = true;
    switches_ = Collider::switchVersion();
    box_ = box;
    passedTrigger_ = passedTrigger;
    return box;
}

const glm::mat3& PartInertia::InverseOf(const Rigidbody& body) {
    return InverseOf(body, nullptr);
}

const glm::mat3& PartInertia::InverseOf(const Rigidbody& body, const Quaternion& unitRotation) {
    return InverseOf(body, &unitRotation);
}

const glm::mat3& PartInertia::InverseOf(const Rigidbody& body, const Quaternion* unitRotation) {
    // Another body invalidates both caches: the tensor and the box found on the old object.
    if (body_.get() != &body) {
        body_ = &body;
        known_ = false;
        looked_ = false;
    }
    // A non-finite mass counts as 1, and the lower bound keeps the division by mass finite.
    const float mass = std::clamp(std::isfinite(body.mass) ? body.mass : 1.0f, 1e-3f, 1e6f);
    const Transform& t = body.transform();
    const uint32_t version = t.worldVersion();  // the same number: the same rotation and scale
    const BoxCollider* box = SolidBox(body);
    const Vector3 boxSize = box ? box->size : vec3::zero;
    // unitRotation is not compared, so it must be the rotation of the body's current pose.
    if (known_ && version == version_ && mass == mass_ && box == usedBox_ && boxSize == size_)
        return inverse_;
    known_ = true;
    version_ = version;
    mass_ = mass;
    usedBox_ = box;
    size_ = boxSize;
    if (box) {
        // Mirrored scales give negative sizes, hence abs. The floor keeps a flat box's tensor
        // invertible.
        const Vector3 size = glm::max(glm::abs(box->size * t.lossyScale()), Vector3(1e-3f));
        if (std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z)) {
            inverse_ = glm::inverse(unitRotation ? UnitBoxInertia(mass, size, *unitRotation)
                                                 : BoxInertia(mass, size, t.rotation()));
            return inverse_;
        }
    }
    // A unit cube's inertia is mass / 6 about every axis, so rotation does not matter: mass 3
    // gives 2 on the diagonal. Boxes of non-finite size end here too.
    inverse_ = glm::mat3(6.0f / mass);
    return inverse_;
}

}  // namespace engine
