/*
 * Runs the engine's physics on one Bullet world held in a WorldState. Components come and go
 * through Add and Remove, which keep a slot for each and mark what is out of date; Sync, which
 * PhysicsStep and Raycast both call before they use the world, brings it into line with the scene.
 * A step then simulates, writes back and collects contacts, and AfterPhysicsStep delivers them.
 * The lists in WorldState own the slots while components hold raw pointers to them, so a component
 * must be removed or released before it dies.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/world/WorldState.h"

namespace engine {
namespace physics_detail {

namespace {

// Bullet needs a finite end point for a ray, while the default query distance is infinite; Raycast
// caps it here.
constexpr float kMaxRayLength = 1e6f;

// The nearest hit whose own collider passes the mask: a compound body can mix layers.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(uint32_t mask, bool triggers) : mask(mask), triggers(triggers) {}

    // The coarse test for a whole object: one layer in common with the mask is enough.
    // addSingleResult then checks the layer of the collider that was really hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
        if (!tag || (tag->kind == Kind::Trigger && !triggers)) return false;
        return (tag->layers & mask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const auto* tag = static_cast<const ObjectTag*>(result.m_collisionObject->getUserPointer());
        // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 means that
        // no child was reported.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* c = tag ? WorldState::ColliderOf(*tag, child) : nullptr;
        // A rejected hit leaves the closest fraction as it was, so a collider further along the
        // ray can still be found.
        if (!c || !(mask & (1u << c->layer)) || result.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    uint32_t mask;
    bool triggers;
    ColliderSlot* hit = nullptr;
    btVector3 normal{0, 1, 0};
};

// Layers are used as row indices and as shift counts on 32-bit masks, and a shift by 32 or more is
// undefined.
void CheckLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("physics layer " + std::to_string(layer) + " is not in 0..31");
}

}  // namespace
}  // namespace physics_detail

using physics_detail::BodySlot;
using physics_detail::ColliderSlot;
using physics_detail::JointSlot;

PhysicsWorld::PhysicsWorld(Engine& /*engine*/) : state_(std::make_unique<physics_detail::WorldState>()) {}

// Defined here, where WorldState is a complete type, as unique_ptr needs in order to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
    // Written as a negation so that NaN is turned away too.
    if (!(dt > 0)) return;
    // The order matters: the scene's changes go in before the simulation, and results and contacts
    // can be read only after it.
    state_->Sync(false);
    state_->Prepare(dt);
    // One internal step of exactly dt: the engine already runs a fixed clock.
    state_->world.stepSimulation(dt, 0, dt);
    state_->WriteBack();
    state_->CollectContacts();
}

void PhysicsWorld::AfterPhysicsStep() {
    state_->DeliverContacts();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, uint32_t layerMask,
                                                QueryTriggerInteraction triggers) {
    using physics_detail::Finite;
    // NaN needs its own test because `maxDistance <= 0` is false for it. Infinity passes and is
    // capped below.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0)
        return std::nullopt;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return std::nullopt;
    const Vector3 unit = direction / length;
    const float distance = std::min(maxDistance, physics_detail::kMaxRayLength);
    state_->Sync(true);
    const btVector3 from = physics_detail::ToBt(origin);
    const btVector3 to = physics_detail::ToBt(origin + unit * distance);
    physics_detail::RayCallback callback(layerMask, triggers == QueryTriggerInteraction::Collide);
    state_->world.rayTest(from, to, callback);
    if (!callback.hit) return std::nullopt;
    RaycastHit hit;
    // The fraction is of the capped distance, not of the direction's length: direction (0, 0, 2),
    // maxDistance 40 and a hit at fraction 0.25 give a distance of 10.
    hit.distance = callback.m_closestHitFraction * distance;
    hit.point = origin + unit * hit.distance;
    const Vector3 normal = physics_detail::FromBt(callback.normal);
    // A zero normal cannot be normalised, so the hit then faces back along the ray.
    hit.normal = glm::length(normal) > 0 ? glm::normalize(normal) : -unit;
    hit.collider = callback.hit->collider;
    hit.rigidbody = callback.hit->body ? callback.hit->body->rb : nullptr;
    return hit;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    physics_detail::CheckLayer(layerA);
    physics_detail::CheckLayer(layerB);
    auto& row = state_->collides;
    const uint32_t before = row[static_cast<size_t>(layerA)];
    // Row x holds one bit for each layer that x collides with. Both rows are written to keep the
    // matrix symmetric: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    const auto set = [&](int x, int y) {
        uint32_t& bits = row[static_cast<size_t>(x)];
        bits = ignore ? bits & ~(1u << y) : bits | (1u << y);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Thanks to the symmetry, one row shows whether anything changed; a repeated call does not ask
    // for refiltering.
    if (row[static_cast<size_t>(layerA)] != before) state_->refilterAll = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    physics_detail::CheckLayer(layerA);
    physics_detail::CheckLayer(layerB);
    return (state_->collides[static_cast<size_t>(layerA)] & (1u << layerB)) == 0;
}

Vector3 PhysicsWorld::gravity() const {
    return physics_detail::FromBt(state_->world.getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    // A non-finite vector is dropped and the old gravity stays.
    if (!physics_detail::Finite(gravity)) return;
    state_->world.setGravity(physics_detail::ToBt(gravity));
}

void PhysicsWorld::Add(Rigidbody& body) {
    // A set slot_ means that the body is already in the world, so a second Add does nothing.
    if (body.slot_) return;
    auto& spare = state_->spareBodies;
    std::unique_ptr<BodySlot> slot;
    if (spare.empty()) {
        slot = std::make_unique<BodySlot>();
    } else {
        slot = std::move(spare.back());
        spare.pop_back();
    }
    slot->world = state_.get();
    slot->rb = &body;
    slot->transform = &body.transform();
    // The raw pointer stays good when the list grows or the slot changes lists, because only the
    // unique_ptr moves.
    body.slot_ = slot.get();
    body.world_ = this;
    state_->bodies.push_back(std::move(slot));
    ++state_->bodiesAdded;
    state_->writeOrderStale = true;
    // Colliders on its object and below may belong to it now.
    for (auto& c : state_->colliders)
        if (c->attachedKnown && c->collider->transform().IsChildOf(body.transform()))
            c->attachedKnown = false;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    BodySlot* slot = body.slot_;
    if (!slot) return;
    auto& s = *state_;
    s.Dismantle(*slot);
    for (auto& c : s.colliders) {
        // `attached` is the remembered owner and `body` the slot the collider is placed in. The
        // two links are tested separately, since either may point here without the other.
        if (c->attached == slot) c->attachedKnown = false;
        if (c->body != slot) continue;
        // Its colliders find their new place (a parent's body, or static) at the next sync.
        s.TakeOut(*c);
        c->body = nullptr;
        c->placed = false;
    }
    for (auto& j : s.joints)
        if (j->own == slot || j->connected == slot) {
            // The constraint goes before the links to its bodies are cut. The joint itself stays
            // listed, marked as not configured.
            s.RemoveConstraint(*j);
            if (j->own == slot) j->own = nullptr;
            if (j->connected == slot) j->connected = nullptr;
            j->configured = false;
        }
    body.ClearMotion();
    body.slot_ = nullptr;
    body.world_ = nullptr;
    const auto owned = std::find_if(s.bodies.begin(), s.bodies.end(),
                                    [&](const auto& entry) { return entry.get() == slot; });
    // The reset below would free this buffer, so it is carried across for the next body that takes
    // the slot.
    std::vector<ColliderSlot*> solids = std::move(slot->solids);  // empty, its buffer kept
    *slot = BodySlot{};
    slot->solids = std::move(solids);
    // This must come before the erase, which would otherwise delete the slot together with its
    // entry.
    s.spareBodies.push_back(std::move(*owned));
    s.bodies.erase(owned);
    s.writeOrderStale = true;
}

void PhysicsWorld::Add(Collider& collider) {
    auto& s = *state_;
    std::unique_ptr<ColliderSlot> slot;
    // The slot comes from one of three places: the collider's own parked slot after a disable, a
    // spare left by a released collider, or a new one.
    if (ColliderSlot* parked = collider.slot_) {
        // A slot that is not parked means that the collider is already in the world.
        if (!parked->parked) return;
        const auto owned = std::find_if(s.parkedColliders.begin(), s.parkedColliders.end(),
                                        [&](const auto& entry) { return entry.get() == parked; });
        slot = std::move(*owned);
        s.parkedColliders.erase(owned);
        slot->parked = false;
    } else if (s.spareColliders.empty()) {
        slot = std::make_unique<ColliderSlot>();
    } else {
        slot = std::move(s.spareColliders.back());
        s.spareColliders.pop_back();
    }
    slot->world = state_.get();
    slot->collider = &collider;
    slot->transform = &collider.transform();
    collider.slot_ = slot.get();
    collider.world_ = this;
    s.colliders.push_back(std::move(slot));
}

// Parks the slot instead of giving it up: slot_ and world_ stay set, so enabling the collider
// again finds the same slot.
void PhysicsWorld::Remove(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot || slot->parked) return;
    auto& s = *state_;
    s.PurgePairs(&collider);
    s.TakeOut(*slot);
    // A body is built from its solid colliders, so losing one takes it apart; losing a trigger
    // does not.
    if (slot->body && !slot->trigger) s.Dismantle(*slot->body);
    const auto owned = std::find_if(s.colliders.begin(), s.colliders.end(),
                                    [&](const auto& entry) { return entry.get() == slot; });
    physics_detail::WorldState::Unplace(*slot);
    slot->parked = true;
    s.parkedColliders.push_back(std::move(*owned));
    s.colliders.erase(owned);
}

void PhysicsWorld::Release(Collider& collider) {
    // Parks the slot if the collider is still active and does nothing if it is parked already, so
    // the search below is sure to find it in parkedColliders.
    Remove(collider);
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    auto& s = *state_;
    collider.slot_ = nullptr;
    collider.world_ = nullptr;
    const auto owned = std::find_if(s.parkedColliders.begin(), s.parkedColliders.end(),
                                    [&](const auto& entry) { return entry.get() == slot; });
    *slot = ColliderSlot{};  // as new: its shape and object go now
    s.spareColliders.push_back(std::move(*owned));
    s.parkedColliders.erase(owned);
}

void PhysicsWorld::Add(ConfigurableJoint& joint) {
    if (joint.slot_) return;
    // Joint slots are not pooled: Remove deletes them, and enabling the joint again starts with a
    // fresh one.
    auto slot = std::make_unique<JointSlot>();
    slot->joint = &joint;
    joint.slot_ = slot.get();
    joint.world_ = this;
    state_->joints.push_back(std::move(slot));
}

void PhysicsWorld::Remove(ConfigurableJoint& joint) {
    JointSlot* slot = joint.slot_;
    if (!slot) return;
    // The constraint is reached through the slot, so it has to go before the slot is deleted
    // below.
    state_->RemoveConstraint(*slot);
    joint.slot_ = nullptr;
    joint.world_ = nullptr;
    std::erase_if(state_->joints, [&](const auto& owned) { return owned.get() == slot; });
}

}  // namespace engine
