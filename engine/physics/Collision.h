#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point where two colliders touch, as seen from the collider that receives it.
struct ContactPoint {
    Vector3 point{0, 0, 0};   // world space, between the two surfaces
    Vector3 normal{0, 0, 0};  // unit, pointing from the other collider towards this one
    float separation = 0;     // negative while the two overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a behaviour learns when its collider starts touching a solid collider.
struct Collision {
    Ref<Collider> collider;    // the other collider
    Ref<Rigidbody> rigidbody;  // the other collider's attached body; absent when it is static
    // The other body's velocity minus this one's, both taken before the step that made the contact.
    Vector3 relativeVelocity{0, 0, 0};
    // Deepest first; never empty for a delivered collision.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
    // The other collider's object and transform.
    GameObject& gameObject() const;
    Transform& transform() const;
};

}  // namespace engine
