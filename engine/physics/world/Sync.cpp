#include "engine/physics/world/WorldState.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::physics_detail {

void WorldState::Push(BodySlot& b) {
    if (!b.body) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const uint32_t version = b.transform->worldVersion();
    // The same version: the pose is `last` to the bit. A kinematic body the game did not move stays
    // where Bullet has it, and a dynamic one is where the last step left it.
    const bool unmoved = version == b.lastVersion;
    if (b.kinematic && unmoved) return;
    const Pose pose = unmoved ? b.last : WorldPose(*b.transform);
    if (!pose.Finite()) {
        WarnOnce(b.warned, rb.gameObject());
        return;
    }
    if (!b.kinematic && rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (b.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (b.kinematic) {
        // Bullet derives the kinematic velocity from where the body was at the last step.
        body.setWorldTransform(ToBt(pose * b.offset));
        b.last = pose;
        b.lastVersion = version;
    } else if (!unmoved && !Near(pose, b.last)) {
        // Moved by code: teleport, keeping the velocity. Small moves add up until they show.
        const btTransform target = ToBt(pose * b.offset);
        body.setWorldTransform(target);
        body.setInterpolationWorldTransform(target);
        b.last = pose;
        b.lastVersion = version;
    }
}

void WorldState::Push(ColliderSlot& c) {
    if (!c.object) return;
    // Most colliders stand still: the same pose to the bit is near without working it out.
    if ((c.pose.p == c.pushed.p && c.pose.q == c.pushed.q) || Near(c.pose, c.pushed) || !c.pose.Finite())
        return;
    c.object->setWorldTransform(ToBt(c.pose));
    c.pushed = c.pose;
}

void WorldState::Sync(bool forQuery) {
    if (refilterAll) {
        refilterAll = false;
        for (auto& b : bodies) Dismantle(*b);
        for (auto& c : colliders) TakeOut(*c);
    }
    for (auto& b : bodies) {
        const Rigidbody& rb = *b->rb;
        if (b->body &&
            (rb.isKinematic != b->kinematic || !Same(rb.mass, b->mass) || rb.constraints != b->constraints ||
             std::clamp(rb.gameObject().layer, 0, 31) != b->layer))
            Dismantle(*b);
    }
    for (auto& c : colliders) Resolve(*c);
    for (auto& b : bodies)
        if (!b->body) Build(*b);
    for (auto& c : colliders)
        if (!c->object && (c->trigger || !c->body)) Build(*c);
    for (auto& b : bodies) Push(*b);
    for (auto& c : colliders) Push(*c);
    for (auto& j : joints) Sync(*j);
    if (forQuery) world.updateAabbs();
}

void WorldState::Prepare(float dt) {
    for (auto& b : bodies) {
        if (!b->body) continue;
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        if (b->kinematic) {
            rb.impulse_ = rb.velocityChange_ = rb.angularImpulse_ = rb.angularVelocityChange_ = vec3::zero;
            continue;
        }
        b->before = body.getWorldTransform();
        body.setLinearVelocity(ToBt(rb.velocity_ * b->linearFactor));
        body.setAngularVelocity(ToBt(rb.angularVelocity_ * b->angularFactor));
        body.applyCentralImpulse(ToBt(rb.impulse_));
        body.applyTorqueImpulse(ToBt(rb.angularImpulse_));
        Vector3 v = FromBt(body.getLinearVelocity()) + rb.velocityChange_ * b->linearFactor;
        Vector3 w = FromBt(body.getAngularVelocity()) + rb.angularVelocityChange_ * b->angularFactor;
        rb.impulse_ = rb.velocityChange_ = rb.angularImpulse_ = rb.angularVelocityChange_ = vec3::zero;
        rb.velocityDirty_ = false;
        if (std::isfinite(rb.drag) && rb.drag > 0) v *= 1.0f / (1.0f + dt * rb.drag);
        if (std::isfinite(rb.angularDrag) && rb.angularDrag > 0) w *= 1.0f / (1.0f + dt * rb.angularDrag);
        // Velocity is clamped before integration, so a huge push cannot fling a body in one step.
        v = Finite(v) ? ClampLength(v, Rigidbody::kMaxSpeed) : vec3::zero;
        w = Finite(w) ? ClampLength(w, Rigidbody::kMaxAngularSpeed) : vec3::zero;
        body.setLinearVelocity(ToBt(v));
        body.setAngularVelocity(ToBt(w));
        b->velocityBefore = v;
    }
}

int WorldState::Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

void WorldState::OrderWrites() {
    std::vector<WriteOrder>& order = writeOrder;
    order.clear();
    for (auto& b : bodies)
        if (b->body && !b->kinematic)
            order.push_back({Depth(*b->transform), static_cast<int>(order.size()), b.get()});
    // Parents first: writing a parent afterwards would drag its children off their poses. Ties
    // keep their order (the index), as a stable sort would, without its buffer.
    std::sort(order.begin(), order.end(), [](const WriteOrder& x, const WriteOrder& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.index < y.index;
    });
    writeOrderStale = false;
    writeOrderParenting = Transform::parentingVersion();
}

void WorldState::WriteBack() {
    for (auto& b : bodies) {
        if (!b->body) continue;
        if (b->kinematic) {
            b->velocityBefore = FromBt(b->body->getLinearVelocity());
            continue;
        }
        btRigidBody& body = *b->body;
        Vector3 v = FromBt(body.getLinearVelocity());
        Vector3 w = FromBt(body.getAngularVelocity());
        const btTransform& now = body.getWorldTransform();
        const btQuaternion turn = now.getRotation();
        if (!Finite(now.getOrigin()) || !Finite(turn) || !Finite(v) || !Finite(w)) {
            body.setWorldTransform(b->before);
            body.setInterpolationWorldTransform(b->before);
            v = w = vec3::zero;
            Log::Warning("Physics: " + b->rb->gameObject().Path() + " became unstable; put back at rest");
            b->stepped = FromBt(b->before);
        } else {
            b->stepped = FromBt(now.getOrigin(), turn);
        }
        v = ClampLength(v, Rigidbody::kMaxSpeed);
        w = ClampLength(w, Rigidbody::kMaxAngularSpeed);
        body.setLinearVelocity(ToBt(v));
        body.setAngularVelocity(ToBt(w));
        b->rb->velocity_ = v;
        b->rb->angularVelocity_ = w;
    }
    if (writeOrderStale || writeOrderParenting != Transform::parentingVersion()) OrderWrites();
    for (const WriteOrder& entry : writeOrder) {
        BodySlot* b = entry.body;
        const Pose pose = b->stepped * b->fromBody;
        Transform& t = *b->transform;
        t.SetPositionAndRotation(pose.p, pose.q);
        b->last = WorldPose(t);
        b->lastVersion = t.worldVersion();
    }
}

}  // namespace engine::physics_detail
