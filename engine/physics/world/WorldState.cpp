#include "engine/physics/world/WorldState.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace engine::physics_detail {

namespace {
constexpr float kGravity = -9.81f;
}  // namespace

WorldState::WorldState() : filter(*this) {
    world.setGravity(btVector3(0, kGravity, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getSolverInfo().m_numIterations = 10;
    collides.fill(0xFFFFFFFFu);
    gCompoundChildShapePairCallback = &ChildShapesMayMeet;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayMeet;
}

WorldState::~WorldState() {
    for (auto& joint : joints) {
        RemoveConstraint(*joint);
        joint->joint->world_ = nullptr;
        joint->joint->slot_ = nullptr;
    }
    for (auto& c : colliders) {
        TakeOut(*c);
        c->collider->world_ = nullptr;
        c->collider->slot_ = nullptr;
    }
    for (auto& c : parkedColliders) {
        c->collider->world_ = nullptr;
        c->collider->slot_ = nullptr;
    }
    for (auto& b : bodies) {
        Dismantle(*b);
        b->rb->world_ = nullptr;
        b->rb->slot_ = nullptr;
    }
}

}  // namespace engine::physics_detail
