/*
 * Ties a collider's life to the physics world: enabling adds it, disabling takes it out and
 * destruction gives up its slot, and each of these raises the shared switch version.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    ++switchVersion_;
    // PhysicsWorld::Add sets world_, so a collider that was never enabled has nothing to release.
    if (world_) world_->Release(*this);
}

void Collider::OnEnable() {
    ++switchVersion_;
    scene().engine().Get<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    ++switchVersion_;
    if (world_) world_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The collider's own object comes first, so the nearest body wins; a disabled one is passed
    // over and the search goes on upwards.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().Components())
            if (auto* body = ObjectCast<Rigidbody>(component.get()); body && body->Alive() && body->enabled())
                return body;
    return nullptr;
}

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}
Transform& Collision::transform() const {
    return collider->transform();
}

}  // namespace engine
