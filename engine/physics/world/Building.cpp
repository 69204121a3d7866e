/*
 * Turns colliders and rigidbodies into Bullet objects and decides when those have to be made anew.
 * Resolve compares a collider with what its slot remembers, then leaves it alone, notes a new
 * pose, or takes down the body or object that used it. The two Build overloads make what is
 * needed: one a body with its solid boxes, the other a static or trigger collider standing on its
 * own. Both read the pose, shape and flags that Resolve leaves in the slots, so colliders have to
 * be resolved before anything is built from them.
 */
#include "engine/physics/world/WorldState.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::physics_detail {

namespace {
constexpr float kMinHalfExtent = 5e-4f;
constexpr float kMaxMargin = 0.04f;
constexpr float kMinMass = 1e-3f;
constexpr float kMaxMass = 1e6f;
}  // namespace

// The flag lives in the caller's slot, so a transform that stays broken does not log at every
// step.
void WorldState::WarnOnce(bool& warned, const GameObject& object) {
    if (warned) return;
    warned = true;
    Log::Warning("Physics: " + object.Path() +
                 " has a non-finite position or rotation; it stays where it was");
}

std::unique_ptr<btBoxShape> WorldState::MakeBox(ColliderSlot& c) {
    auto shape = std::make_unique<btBoxShape>(ToBt(c.half));
    const float smallest = std::min({c.half.x, c.half.y, c.half.z});
    // The margin shrinks with thin boxes so that it stays well inside them: a smallest half extent
    // of 0.05 gets 0.01, and from 0.2 upwards the cap of 0.04 holds.
    shape->setMargin(std::min(kMaxMargin, smallest * 0.2f));
    // ChildShapesMayMeet reads the slot back from the shape, so the slot must keep its address
    // while the shape is in use.
    shape->setUserPointer(&c);
    return shape;
}

// Compares the chain of parents by address, nearest first. A longer or a shorter chain fails as
// well, and a parentCount of -1 matches nothing, not even an object without parents.
bool WorldState::SameParents(const ColliderSlot& c, const Transform& t) {
    int i = 0;
    for (const Transform* p = t.parent(); p; p = p->parent(), ++i)
        if (i >= c.parentCount || c.parents[static_cast<size_t>(i)] != p) return false;
    return i == c.parentCount;
}

void WorldState::KeepParents(ColliderSlot& c, const Transform& t) {
    int i = 0;
    for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
        if (i == static_cast<int>(c.parents.size())) {
            // The chain is too deep to remember. With -1 the attached body is looked up again
            // after each parenting change, which is slower but still right.
            c.parentCount = -1;
            return;
        }
        c.parents[static_cast<size_t>(i)] = p;
    }
    c.parentCount = i;
}

void WorldState::Resolve(ColliderSlot& c) {
    Collider& collider = *c.collider;
    const Transform& t = *c.transform;
    // A body on the collider's own object is found before any parent is looked at.
    const bool ownBody = c.attachedKnown && c.attached && c.attached->transform == &t;
    // The version is not tied to one transform, so a new value may come from an unrelated object.
    // SameParents sorts those out before the costlier body lookup.
    const uint32_t parenting = Transform::parentingVersion();
    if (!c.attachedKnown || (!ownBody && c.attachedParenting != parenting && !SameParents(c, t))) {
        c.attached = SlotOf(collider.attachedRigidbody());
        c.attachedKnown = true;
        KeepParents(c, t);
    }
    // Stored even when the lookup was skipped, so the chain is not walked again until the next
    // parenting change.
    c.attachedParenting = parenting;
    BodySlot* body = c.attached;
    const bool trigger = collider.isTrigger;
    const Collider::LocalBox box = collider.Box();
    const int layer = std::clamp(collider.gameObject().layer, 0, 31);
    // A solid box on its body's own object moves only with the body: while its box and scale stay,
    // so do its size and its place on the body, however the body moved.
    if (c.placed && body && body == c.body && !trigger && !c.trigger && &t == body->transform &&
        layer == c.layer && box.center == c.boxCenter && box.size == c.boxSize &&
        t.lossyScale() == c.seenScale && WorldPose(t).Finite())
        return;
    const uint32_t version = t.worldVersion();
    const uint32_t bodyVersion = body ? body->transform->worldVersion() : 0;
    // The box's place on its body depends on both transforms, so both versions must be unchanged
    // before the work below can be skipped.
    if (c.placed && body == c.body && trigger == c.trigger && layer == c.layer && version == c.seenVersion &&
        bodyVersion == c.seenBodyVersion && box.center == c.boxCenter && box.size == c.boxSize)
        return;
    c.seenVersion = version;
    c.seenBodyVersion = bodyVersion;
    c.boxCenter = box.center;
    c.boxSize = box.size;
    c.seenScale = t.lossyScale();
    // Mirrored scales count by their size, and flat boxes get a minimum thickness: size (1, 2, 0)
    // under scale (-2, 1, 1) gives half extents (1, 1, 0.0005). A non-finite result falls back to
    // the smallest box.
    Vector3 half = glm::abs(box.size * c.seenScale) * 0.5f;
    if (!Finite(half)) half = vec3::zero;
    half = glm::max(half, Vector3(kMinHalfExtent));
    const Pose pose{t.TransformPoint(box.center), t.rotation()};
    if (!pose.Finite()) {
        WarnOnce(c.warned, collider.gameObject());
        // Returning before the pose or shape is written keeps a placed collider at its last usable
        // pose.
        return;
    }

    if (!c.placed || body != c.body || trigger != c.trigger) {
        if (c.placed && trigger != c.trigger) PurgePairs(&collider);
        // c.body and c.trigger still describe the old state here, so this must run before they are
        // overwritten. Both the old and the new body are taken apart because each is built around
        // its list of solid boxes; triggers are not in that list.
        if (c.body && !c.trigger) Dismantle(*c.body);
        TakeOut(c);
        if (body && !trigger) Dismantle(*body);
        // A collider switched on again keeps its box while its size is the same to the bit.
        const bool sameBox = c.shape && half == c.half;
        c.placed = true;
        c.body = body;
        c.trigger = trigger;
        c.layer = layer;
        c.half = half;
        c.pose = pose;
        if (body) c.local = WorldPose(*body->transform).Inverse() * pose;
        if (!sameBox) c.shape = MakeBox(c);
        return;
    }
    // Size and local pose are derived through world transforms, so they are compared with Near. An
    // exact test would take rounding for a change and rebuild the body.
    const bool reshaped = !Near(half, c.half) || layer != c.layer;
    if (body && !trigger) {
        const Pose local = WorldPose(*body->transform).Inverse() * pose;
        // c.local is replaced only on a rebuild, so offsets are measured against what the body was
        // built with, and slow drift still triggers one in the end.
        if (reshaped || !Near(local, c.local)) {
            Dismantle(*body);
            c.local = local;
        }
    } else if (reshaped) {
        TakeOut(c);
    }
    if (reshaped) {
        c.half = half;
        c.layer = layer;
        // This assignment frees the old box, so whatever pointed at it has to be taken down above
        // first.
        c.shape = MakeBox(c);
    }
    // A static or trigger collider that only moved keeps its Bullet object; just the pose it
    // should have is noted.
    c.pose = pose;
}

void WorldState::Build(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    const Pose pose = WorldPose(*b.transform);
    if (!pose.Finite()) {
        WarnOnce(b.warned, rb.gameObject());
        return;
    }
    // The order of solids becomes the child order of the compound, and ColliderOf relies on it to
    // turn a contact's index back into a collider.
    b.solids.clear();
    for (auto& c : colliders)
        if (c->placed && c->body == &b && !c->trigger && c->shape) b.solids.push_back(c.get());

    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    b.mass = rb.mass;
    b.constraints = rb.constraints;
    b.layer = std::clamp(rb.gameObject().layer, 0, 31);

    // Centre of mass: the volume-weighted middle of the solid colliders.
    Vector3 com{0, 0, 0};
    float volume = 0;
    for (ColliderSlot* c : b.solids) {
        // This is an eighth of the volume, but the factor cancels in the division. Weights 1 at x
        // = 0 and 3 at x = 4 put the centre at 12 / 4 = 3.
        const float v = c->half.x * c->half.y * c->half.z;
        com += c->local.p * v;
        volume += v;
    }
    com = volume > 0 ? com / volume : vec3::zero;
    if (!Finite(com)) com = vec3::zero;
    b.offset = {com, kIdentity};

    uint32_t layers = 0;
    btCollisionShape* shape = &b.empty;
    if (b.solids.size() == 1) {
        // A lone box is the body's shape itself: exact inertia, and Bullet sweeps it against tunnelling.
        b.offset = b.solids[0]->local;
        shape = b.solids[0]->shape.get();
        layers = 1u << b.solids[0]->layer;
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderSlot* c : b.solids) {
            // Bullet takes a body's origin as its centre of mass, so the children are shifted by
            // -com.
            b.compound->addChildShape(ToBt(Pose{c->local.p - com, c->local.q}), c->shape.get());
            layers |= 1u << c->layer;
        }
        shape = b.compound.get();
    } else {
        layers = 1u << b.layer;
    }

    // The finite check comes first because std::clamp would let a NaN through.
    const float mass =
        b.kinematic ? 0.0f : std::clamp(std::isfinite(rb.mass) ? rb.mass : 1.0f, kMinMass, kMaxMass);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        if (!b.solids.empty())
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = 0.6f;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    b.fromBody = b.offset.Inverse();
    // Bullet holds the pose of the centre of mass, and fromBody leads back to the object.
    // Unrotated, an object at x = 5 with an offset of 1 is at 6 in Bullet, and 6 - 1 gives 5
    // again.
    const btTransform start = ToBt(pose * b.offset);
    body.setWorldTransform(start);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so they must start out equal.
    body.setInterpolationWorldTransform(start);
    if (b.kinematic)
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
    // The flag has to be set before the body is added, because addRigidBody otherwise gives it the
    // world's gravity.
    if (!b.gravity || b.kinematic) {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const int f = b.constraints;
    using C = RigidbodyConstraints;
    b.linearFactor = {(f & C::FreezePositionX) ? 0 : 1, (f & C::FreezePositionY) ? 0 : 1,
                      (f & C::FreezePositionZ) ? 0 : 1};
    b.angularFactor = {(f & C::FreezeRotationX) ? 0 : 1, (f & C::FreezeRotationY) ? 0 : 1,
                       (f & C::FreezeRotationZ) ? 0 : 1};
    body.setLinearFactor(ToBt(b.linearFactor));
    body.setAngularFactor(ToBt(b.angularFactor));
    if (!b.kinematic) {
        // Starting from the stored velocities keeps a body moving through a rebuild. With
        // FreezePositionY, (3, 4, 5) becomes (3, 0, 5).
        body.setLinearVelocity(ToBt(rb.velocity_ * b.linearFactor));
        body.setAngularVelocity(ToBt(rb.angularVelocity_ * b.angularFactor));
        // Fast small things (thrown weapons) would pass through thin body parts in one step.
        float smallest = 1e9f;
        for (ColliderSlot* c : b.solids) smallest = std::min({smallest, c->half.x, c->half.y, c->half.z});
        if (!b.solids.empty()) {
            // For a smallest half extent of 0.1, moving more than 0.05 in a step is swept with a
            // sphere of radius 0.09, which still fits inside the box.
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.9f);
        }
    }
    rb.velocityDirty_ = false;
    rb.centerOfMass_ = b.offset.p;
    b.tag = {Kind::Body, &b, nullptr, layers, Meets(layers), !b.kinematic};
    body.setUserPointer(&b.tag);
    // Adding can already ask PairFilter about overlaps, and it turns down objects without a tag,
    // so the tag is set first. Bullet's own groups let everything pass, leaving the choice to that
    // filter.
    world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.last = pose;
    b.lastVersion = b.transform->worldVersion();
    writeOrderStale = true;
}

void WorldState::Build(ColliderSlot& c) {
    if (!c.pose.Finite() || !c.shape) return;
    if (c.kept) {
        // Back into the world as a new object would come: what Bullet changed on it is reset.
        c.object = std::move(c.kept);
        c.object->setIslandTag(-1);
        c.object->setCompanionId(-1);
        c.object->setDeactivationTime(0);
        c.object->setHitFraction(1);
        c.object->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        c.object->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    } else {
        c.object = std::make_unique<btCollisionObject>();
    }
    btCollisionObject& object = *c.object;
    object.setCollisionShape(c.shape.get());
    if (c.trigger) {
        object.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet skips pairs in which both sides sleep. Static colliders are put to sleep, so a
        // trigger has to stay awake to be testable against them.
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Forced, because setActivationState would not change a reused object that is still marked
        // DISABLE_DEACTIVATION from its time as a trigger.
        object.forceActivationState(ISLAND_SLEEPING);
    }
    const btTransform start = ToBt(c.pose);
    object.setWorldTransform(start);
    object.setInterpolationWorldTransform(start);
    c.pushed = c.pose;
    const uint32_t layers = 1u << c.layer;
    c.tag = {c.trigger ? Kind::Trigger : Kind::Static, c.trigger ? c.body : nullptr, &c, layers,
             Meets(layers)};
    object.setUserPointer(&c.tag);
    world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

}  // namespace engine::physics_detail
