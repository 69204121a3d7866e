/*
 * Wires the Bullet world to the pair rules and gives the contact lists their buffers; the
 * destructor takes the scene out again. Bullet keeps a pointer to the filter, which is a member,
 * so a WorldState must stay where it was built. Teardown clears the world_ and slot_ of the
 * components it visits, so one that outlives the world does not point into freed slots.
 */
#include "engine/physics/world/WorldState.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace engine::physics_detail {

namespace {
constexpr float kGravity = -9.81f;
// Contact buffers made up front for more pairs and points than the arena has at once, so the first
// step with a new largest number of contacts does not allocate.
constexpr std::size_t kPairs = 32;
constexpr std::size_t kPointsPerPair = 8;
}  // namespace

WorldState::WorldState() : filter(*this) {
    world.setGravity(btVector3(0, kGravity, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getSolverInfo().m_numIterations = 10;
    collides.fill(0xFFFFFFFFu);
    // These two hooks are Bullet globals, shared by every world in the process.
    gCompoundChildShapePairCallback = &ChildShapesMayMeet;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayMeet;
    touching.reserve(kPairs);
    touchingNow.reserve(kPairs);
    // Resized, not just reserved: the inner vectors must exist to own buffers. The live counts
    // stay 0.
    touches.resize(kPairs);
    for (Touch& touch : touches) touch.points.reserve(kPointsPerPair);
    for (auto* contacts : {&pending, &delivering}) {
        contacts->resize(kPairs);
        for (PendingContact& contact : *contacts) contact.points.reserve(kPointsPerPair);
    }
    seenByA.contacts.reserve(kPointsPerPair);
    seenByB.contacts.reserve(kPointsPerPair);
}

WorldState::~WorldState() {
    // Joints go first, because a Bullet constraint refers to its bodies.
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
