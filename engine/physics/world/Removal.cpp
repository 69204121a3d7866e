#include "engine/physics/world/WorldState.h"

namespace engine::physics_detail {

void WorldState::RemoveConstraint(JointSlot& j) {
    if (!j.constraint) return;
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    // Bullet only stops the pair; let the broadphase find it again now that it may collide.
    if (j.linked && j.own && j.own->body && j.connected && j.connected->body) Refilter(*j.connected);
    j.linked = false;
}

void WorldState::Refilter(BodySlot& b) {
    world.removeRigidBody(b.body.get());
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// Removes the body from Bullet (with the joints that hold it); it is built again at the next sync.
void WorldState::Dismantle(BodySlot& b) {
    if (!b.body) return;
    for (auto& j : joints)
        if (j->own == &b || j->connected == &b) RemoveConstraint(*j);
    world.removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    b.solids.clear();
    writeOrderStale = true;
}

void WorldState::TakeOut(ColliderSlot& c) {
    if (!c.object) return;
    world.removeCollisionObject(c.object.get());
    c.kept = std::move(c.object);
}

void WorldState::Unplace(ColliderSlot& c) {
    ColliderSlot fresh;
    fresh.world = c.world;
    fresh.collider = c.collider;
    fresh.transform = c.transform;
    fresh.half = c.half;
    fresh.shape = std::move(c.shape);
    fresh.kept = std::move(c.kept);
    c = std::move(fresh);
}

void WorldState::PurgePairs(const Collider* collider) {
    std::erase_if(touching,
                  [&](const PairKey& key) { return key.first == collider || key.second == collider; });
}

}  // namespace engine::physics_detail
