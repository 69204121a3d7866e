#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace physics_detail {

namespace {

constexpr float kGravity = -9.81f;
// A new pair counts as touching once its surfaces are this close; an old one until Bullet drops the
// last contact point (about 0.02 apart), so resting contacts do not flicker in and out.
constexpr float kTouchDistance = 1e-3f;
constexpr float kMinHalfExtent = 5e-4f;
constexpr float kMaxMargin = 0.04f;
constexpr float kMinMass = 1e-3f;
constexpr float kMaxMass = 1e6f;
constexpr float kMaxRayLength = 1e6f;
constexpr float kMaxYLimitDegrees = 85;

// ---- conversions --------------------------------------------------------------------------------

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
bool Finite(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return Finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

// A rigid placement without scale.
struct Pose {
    Vector3 p{0, 0, 0};
    Quaternion q{1, 0, 0, 0};

    Pose operator*(const Pose& o) const { return {p + q * o.p, glm::normalize(q * o.q)}; }
    Pose Inverse() const {
        const Quaternion inverse = glm::inverse(q);
        return {inverse * -p, inverse};
    }
    bool Finite() const { return physics_detail::Finite(p) && physics_detail::Finite(q); }
};

// Tolerances sit above float noise (so recomputed poses compare equal even far from the origin)
// and far below anything a game moves on purpose.
bool Near(const Vector3& a, const Vector3& b) {
    const float epsilon = 1e-5f * std::max({1.0f, std::abs(a.x), std::abs(a.y), std::abs(a.z)});
    const Vector3 d = glm::abs(a - b);
    return d.x <= epsilon && d.y <= epsilon && d.z <= epsilon;
}
bool Near(const Quaternion& a, const Quaternion& b) {
    const Quaternion c = glm::dot(a, b) < 0 ? -b : b;  // q and -q turn alike
    return std::abs(a.x - c.x) <= 1e-5f && std::abs(a.y - c.y) <= 1e-5f && std::abs(a.z - c.z) <= 1e-5f &&
           std::abs(a.w - c.w) <= 1e-5f;
}
bool Near(const Pose& a, const Pose& b) {
    return Near(a.p, b.p) && Near(a.q, b.q);
}

// Equal, with every NaN equal to every other: a broken value must not look new at every step.
bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

btTransform ToBt(const Pose& pose) {
    return btTransform(ToBt(pose.q), ToBt(pose.p));
}
Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), glm::normalize(FromBt(t.getRotation()))};
}

Pose WorldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

Vector3 ClampLength(const Vector3& v, float max) {
    const float length = glm::length(v);
    return length > max ? v * (max / length) : v;
}

// The joint frame: x along `axis`, y along `secondary` made perpendicular, z completing them.
Quaternion JointAxes(Vector3 axis, Vector3 secondary) {
    if (!Finite(axis) || glm::length(axis) < 1e-6f) axis = vec3::right;
    axis = glm::normalize(axis);
    if (!Finite(secondary)) secondary = vec3::up;
    Vector3 y = secondary - axis * glm::dot(axis, secondary);
    if (glm::length(y) < 1e-6f) {
        y = std::abs(axis.y) < 0.9f ? vec3::up : vec3::forward;
        y = y - axis * glm::dot(axis, y);
    }
    y = glm::normalize(y);
    const Vector3 z = glm::cross(axis, y);
    return glm::normalize(glm::quat_cast(glm::mat3(axis, y, z)));
}

}  // namespace

struct WorldState;
struct BodySlot;
struct ColliderSlot;

enum class Kind { Body, Static, Trigger };

// What the user pointer of every Bullet object we add points at.
struct ObjectTag {
    Kind kind = Kind::Static;
    BodySlot* body = nullptr;          // Body: itself; Trigger: the attached body, if any
    ColliderSlot* collider = nullptr;  // Static and Trigger: the one collider
    uint32_t layers = 0;               // the layers of the colliders it holds
};

struct ColliderSlot {
    WorldState* world = nullptr;
    Collider* collider = nullptr;
    ObjectTag tag;
    bool placed = false;       // resolved at least once
    BodySlot* body = nullptr;  // the attached body it was placed with
    bool trigger = false;
    int layer = 0;
    Vector3 half{0, 0, 0};
    Pose pose;   // world pose of the box centre
    Pose local;  // in the body's space, for a solid collider on a body
    Pose pushed;
    std::unique_ptr<btBoxShape> shape;
    // Static and trigger colliders are objects of their own; solid ones on a body are its children.
    std::unique_ptr<btCollisionObject> object;
    bool warned = false;
};

struct BodySlot {
    WorldState* world = nullptr;
    Rigidbody* rb = nullptr;
    ObjectTag tag;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::unique_ptr<btRigidBody> body;  // none: to be built at the next sync
    std::vector<ColliderSlot*> solids;  // child i of the compound
    bool kinematic = false;
    bool gravity = true;
    float mass = 1;
    int constraints = 0;
    int layer = 0;
    // Where the Bullet body sits in the object's unscaled space: at the centre of mass, and turned
    // like the collider when there is just one, so that one box needs no compound.
    Pose offset;
    Vector3 linearFactor{1, 1, 1};
    Vector3 angularFactor{1, 1, 1};
    Pose last;  // the object's pose as we last left it
    btTransform before;
    Vector3 velocityBefore{0, 0, 0};
    bool warned = false;
};

struct JointParams {
    Vector3 anchor{0, 0, 0};
    Vector3 connectedAnchor{0, 0, 0};  // only while not auto-configured
    bool autoConfigure = true;
    Vector3 axis{1, 0, 0};
    Vector3 secondaryAxis{0, 1, 0};
    std::array<ConfigurableJointMotion, 6> motions{};
    std::array<float, 5> limits{};
    bool enableCollision = false;
    bool operator==(const JointParams&) const = default;
};

struct JointSlot {
    ConfigurableJoint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    bool configured = false;
    BodySlot* own = nullptr;
    BodySlot* connected = nullptr;
    const Rigidbody* connectedIdentity = nullptr;
    JointParams params;
    Pose localA;  // the frame in the joint object's unscaled space
    Pose localB;  // the frame in the connected body's unscaled space, or in the world
    Pose jointPose;
    bool linked = false;  // collisions between the two bodies switched off
};

struct PendingContact {
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    bool trigger = false;
    Vector3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
    std::vector<ContactPoint> points;  // as seen from a
};

using PairKey = std::pair<const Collider*, const Collider*>;

struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(WorldState& state) : state(&state) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    WorldState* state;
};

// Shapes of one compound body meet others only where the two colliders' layers may collide.
bool ChildShapesMayMeet(const btCollisionShape* a, const btCollisionShape* b);

struct WorldState {
    WorldState() : filter(*this) {
        world.setGravity(btVector3(0, kGravity, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.getSolverInfo().m_numIterations = 10;
        collides.fill(0xFFFFFFFFu);
        gCompoundChildShapePairCallback = &ChildShapesMayMeet;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayMeet;
    }

    ~WorldState() {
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
        for (auto& b : bodies) {
            Dismantle(*b);
            b->rb->world_ = nullptr;
            b->rb->slot_ = nullptr;
        }
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::array<uint32_t, 32> collides{};  // bit b of collides[a]: layers a and b collide
    bool refilterAll = false;

    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<JointSlot>> joints;
    std::vector<PairKey> touching;  // sorted
    std::vector<PendingContact> pending;
    std::size_t pendingCount = 0;  // the live part of `pending`; the rest keep their buffers

    // Kept between steps with their buffers, so a steady step allocates nothing.
    struct Touch {
        ColliderSlot* a = nullptr;
        ColliderSlot* b = nullptr;
        float closest = 1e30f;
        std::vector<ContactPoint> points;
    };
    std::vector<Touch> touches;
    std::size_t touchCount = 0;
    std::vector<PairKey> touchingNow;
    std::vector<PendingContact> delivering;
    Collision seenByA, seenByB;
    struct WriteOrder {
        int depth;
        int index;
        BodySlot* body;
    };
    std::vector<WriteOrder> writeOrder;

    bool IsTouching(const PairKey& key) const {
        return std::binary_search(touching.begin(), touching.end(), key);
    }

    bool LayersMeet(uint32_t a, uint32_t b) const {
        for (int layer = 0; a; ++layer, a >>= 1)
            if ((a & 1u) && (collides[static_cast<size_t>(layer)] & b)) return true;
        return false;
    }

    // ---- taking things out of Bullet ---------------------------------------------------------------

    void RemoveConstraint(JointSlot& j) {
        if (!j.constraint) return;
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        // Bullet only stops the pair; let the broadphase find it again now that it may collide.
        if (j.linked && j.own && j.own->body && j.connected && j.connected->body) Refilter(*j.connected);
        j.linked = false;
    }

    void Refilter(BodySlot& b) {
        world.removeRigidBody(b.body.get());
        world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    // Removes the body from Bullet (with the joints that hold it); it is built again at the next sync.
    void Dismantle(BodySlot& b) {
        if (!b.body) return;
        for (auto& j : joints)
            if (j->own == &b || j->connected == &b) RemoveConstraint(*j);
        world.removeRigidBody(b.body.get());
        b.body.reset();
        b.compound.reset();
        b.solids.clear();
    }

    void TakeOut(ColliderSlot& c) {
        if (!c.object) return;
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    }

    void PurgePairs(const Collider* collider) {
        std::erase_if(touching,
                      [&](const PairKey& key) { return key.first == collider || key.second == collider; });
    }

    // ---- reading the scene -------------------------------------------------------------------------

    void WarnOnce(bool& warned, const GameObject& object) {
        if (warned) return;
        warned = true;
        Log::Warning("Physics: " + object.Path() +
                     " has a non-finite position or rotation; it stays where it was");
    }

    static BodySlot* SlotOf(const Rigidbody* rb) { return rb ? rb->slot_ : nullptr; }

    std::unique_ptr<btBoxShape> MakeBox(ColliderSlot& c) {
        auto shape = std::make_unique<btBoxShape>(ToBt(c.half));
        const float smallest = std::min({c.half.x, c.half.y, c.half.z});
        shape->setMargin(std::min(kMaxMargin, smallest * 0.2f));
        shape->setUserPointer(&c);
        return shape;
    }

    void Resolve(ColliderSlot& c) {
        Collider& collider = *c.collider;
        BodySlot* body = SlotOf(collider.attachedRigidbody());
        const bool trigger = collider.isTrigger;
        const Collider::LocalBox box = collider.Box();
        const Transform& t = collider.transform();
        Vector3 half = glm::abs(box.size * t.lossyScale()) * 0.5f;
        if (!Finite(half)) half = vec3::zero;
        half = glm::max(half, Vector3(kMinHalfExtent));
        const Pose pose{t.TransformPoint(box.center), t.rotation()};
        const int layer = std::clamp(collider.gameObject().layer, 0, 31);
        if (!pose.Finite()) {
            WarnOnce(c.warned, collider.gameObject());
            return;
        }

        if (!c.placed || body != c.body || trigger != c.trigger) {
            if (c.placed && trigger != c.trigger) PurgePairs(&collider);
            if (c.body && !c.trigger) Dismantle(*c.body);
            TakeOut(c);
            if (body && !trigger) Dismantle(*body);
            c.placed = true;
            c.body = body;
            c.trigger = trigger;
            c.layer = layer;
            c.half = half;
            c.pose = pose;
            if (body) c.local = WorldPose(body->rb->transform()).Inverse() * pose;
            c.shape = MakeBox(c);
            return;
        }
        const bool reshaped = !Near(half, c.half) || layer != c.layer;
        if (body && !trigger) {
            const Pose local = WorldPose(body->rb->transform()).Inverse() * pose;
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
            c.shape = MakeBox(c);
        }
        c.pose = pose;
    }

    // ---- building ---------------------------------------------------------------------------------

    void Build(BodySlot& b) {
        Rigidbody& rb = *b.rb;
        const Pose pose = WorldPose(rb.transform());
        if (!pose.Finite()) {
            WarnOnce(b.warned, rb.gameObject());
            return;
        }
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
                b.compound->addChildShape(ToBt(Pose{c->local.p - com, c->local.q}), c->shape.get());
                layers |= 1u << c->layer;
            }
            shape = b.compound.get();
        } else {
            layers = 1u << b.layer;
        }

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
        const btTransform start = ToBt(pose * b.offset);
        body.setWorldTransform(start);
        body.setInterpolationWorldTransform(start);
        if (b.kinematic)
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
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
            body.setLinearVelocity(ToBt(rb.velocity_ * b.linearFactor));
            body.setAngularVelocity(ToBt(rb.angularVelocity_ * b.angularFactor));
            // Fast small things (thrown weapons) would pass through thin body parts in one step.
            float smallest = 1e9f;
            for (ColliderSlot* c : b.solids) smallest = std::min({smallest, c->half.x, c->half.y, c->half.z});
            if (!b.solids.empty()) {
                body.setCcdMotionThreshold(smallest * 0.5f);
                body.setCcdSweptSphereRadius(smallest * 0.9f);
            }
        }
        rb.velocityDirty_ = false;
        rb.centerOfMass_ = b.offset.p;
        b.tag = {Kind::Body, &b, nullptr, layers};
        body.setUserPointer(&b.tag);
        world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.last = pose;
    }

    void Build(ColliderSlot& c) {
        if (!c.pose.Finite() || !c.shape) return;
        c.object = std::make_unique<btCollisionObject>();
        btCollisionObject& object = *c.object;
        object.setCollisionShape(c.shape.get());
        if (c.trigger) {
            object.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
            object.setActivationState(DISABLE_DEACTIVATION);
        } else {
            object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            object.setActivationState(ISLAND_SLEEPING);
        }
        const btTransform start = ToBt(c.pose);
        object.setWorldTransform(start);
        object.setInterpolationWorldTransform(start);
        c.pushed = c.pose;
        c.tag = {c.trigger ? Kind::Trigger : Kind::Static, c.trigger ? c.body : nullptr, &c, 1u << c.layer};
        object.setUserPointer(&c.tag);
        world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    // ---- poses ------------------------------------------------------------------------------------

    void Push(BodySlot& b) {
        if (!b.body) return;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        const Pose pose = WorldPose(rb.transform());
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
        const btTransform target = ToBt(pose * b.offset);
        if (b.kinematic) {
            // Bullet derives the kinematic velocity from where the body was at the last step.
            body.setWorldTransform(target);
            b.last = pose;
        } else if (!Near(pose, b.last)) {
            // Moved by code: teleport, keeping the velocity. Small moves add up until they show.
            body.setWorldTransform(target);
            body.setInterpolationWorldTransform(target);
            b.last = pose;
        }
    }

    void Push(ColliderSlot& c) {
        if (!c.object || Near(c.pose, c.pushed) || !c.pose.Finite()) return;
        c.object->setWorldTransform(ToBt(c.pose));
        c.pushed = c.pose;
    }

    // ---- joints -----------------------------------------------------------------------------------

    static JointParams Snapshot(const ConfigurableJoint& j) {
        // Non-finite values read as 0, so they do not rebuild the joint at every step.
        const auto clean = [](float f) { return std::isfinite(f) ? f : 0.0f; };
        const auto cleanV = [&](const Vector3& v) { return Vector3(clean(v.x), clean(v.y), clean(v.z)); };
        JointParams p;
        p.anchor = cleanV(j.anchor);
        p.autoConfigure = j.autoConfigureConnectedAnchor;
        if (!p.autoConfigure) p.connectedAnchor = cleanV(j.connectedAnchor);
        p.axis = cleanV(j.axis);
        p.secondaryAxis = cleanV(j.secondaryAxis);
        p.motions = {j.xMotion, j.yMotion, j.zMotion, j.angularXMotion, j.angularYMotion, j.angularZMotion};
        p.limits = {clean(j.linearLimit), clean(j.lowAngularXLimit), clean(j.highAngularXLimit),
                    clean(j.angularYLimit), clean(j.angularZLimit)};
        p.enableCollision = j.enableCollision;
        return p;
    }

    // Frames from the current poses and the (cleaned) fields; the auto anchor is written back.
    void Configure(JointSlot& j) {
        ConfigurableJoint& joint = *j.joint;
        const JointParams& p = j.params;
        const Transform& t = joint.transform();
        j.jointPose = WorldPose(t);
        const Vector3 anchorWorld = t.TransformPoint(p.anchor);
        const Pose frame{anchorWorld, glm::normalize(j.jointPose.q * JointAxes(p.axis, p.secondaryAxis))};
        j.localA = j.jointPose.Inverse() * frame;
        Pose target = frame;
        if (j.connected) {
            const Transform& ct = j.connected->rb->transform();
            if (p.autoConfigure)
                joint.connectedAnchor = ct.InverseTransformPoint(anchorWorld);
            else
                target.p = ct.TransformPoint(p.connectedAnchor);
            j.localB = WorldPose(ct).Inverse() * target;
        } else {
            if (p.autoConfigure)
                joint.connectedAnchor = anchorWorld;
            else
                target.p = p.connectedAnchor;
            j.localB = target;
        }
        j.configured = true;
    }

    void Limit(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& joint) {
        auto range = [](ConfigurableJointMotion motion, float lo, float hi, float& outLo, float& outHi) {
            switch (motion) {
                case ConfigurableJointMotion::Locked:
                    outLo = outHi = 0;
                    break;
                case ConfigurableJointMotion::Limited:
                    outLo = std::min(lo, hi);
                    outHi = std::max(lo, hi);
                    break;
                case ConfigurableJointMotion::Free:  // a lower limit above the upper one frees the axis
                    outLo = 1;
                    outHi = -1;
                    break;
            }
        };
        const float linear = std::isfinite(joint.linearLimit) ? std::abs(joint.linearLimit) : 0.0f;
        btVector3 lo, hi;
        const ConfigurableJointMotion linearMotions[3] = {joint.xMotion, joint.yMotion, joint.zMotion};
        for (int i = 0; i < 3; ++i) range(linearMotions[i], -linear, linear, lo[i], hi[i]);
        c.setLinearLowerLimit(lo);
        c.setLinearUpperLimit(hi);
        auto radians = [](float degrees, float max) {
            return std::isfinite(degrees) ? std::clamp(degrees, -max, max) * kDeg2Rad : 0.0f;
        };
        const float y = std::abs(radians(joint.angularYLimit, kMaxYLimitDegrees));
        const float z = std::abs(radians(joint.angularZLimit, 180));
        range(joint.angularXMotion, radians(joint.lowAngularXLimit, 180),
              radians(joint.highAngularXLimit, 180), lo[0], hi[0]);
        range(joint.angularYMotion, -y, y, lo[1], hi[1]);
        range(joint.angularZMotion, -z, z, lo[2], hi[2]);
        c.setAngularLowerLimit(lo);
        c.setAngularUpperLimit(hi);
        for (int axis = 0; axis < 6; ++axis) {
            c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
            c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
        }
    }

    void Sync(JointSlot& j) {
        ConfigurableJoint& joint = *j.joint;
        Rigidbody* ownBody = joint.GetComponent<Rigidbody>();
        BodySlot* own = SlotOf(ownBody);
        Rigidbody* connectedBody = joint.connectedBody.get();
        BodySlot* connected = SlotOf(connectedBody);
        // A body that is away (or cannot be built) holds nothing and is held by nothing.
        if ((own && !own->body) || (connectedBody && (!connected || !connected->body))) {
            RemoveConstraint(j);
            return;
        }
        const JointParams params = Snapshot(joint);
        if (!j.configured || params != j.params || connectedBody != j.connectedIdentity || own != j.own ||
            connected != j.connected) {
            RemoveConstraint(j);
            j.params = params;
            j.connectedIdentity = connectedBody;
            j.own = own;
            j.connected = connected;
            Configure(j);
        }
        if ((!own && !connected) || own == connected) return;

        if (!own) {
            // The world side follows the joint's object.
            const Pose pose = WorldPose(joint.transform());
            if (pose.Finite() && !Near(pose, j.jointPose)) {
                j.jointPose = pose;
                if (j.constraint)
                    j.constraint->setFrames(ToBt(pose * j.localA), j.constraint->getFrameOffsetB());
            }
        }
        if (j.constraint) return;

        btRigidBody& a = own ? *own->body : btTypedConstraint::getFixedBody();
        btRigidBody& b = connected ? *connected->body : btTypedConstraint::getFixedBody();
        const btTransform frameA = ToBt(own ? own->offset.Inverse() * j.localA : j.jointPose * j.localA);
        const btTransform frameB = ToBt(connected ? connected->offset.Inverse() * j.localB : j.localB);
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
        Limit(*j.constraint, joint);
        j.linked = own && connected && !joint.enableCollision;
        world.addConstraint(j.constraint.get(), j.linked);
        if (j.linked) {
            // Bullet keeps a pair it already found; drop it so the linked bodies stop touching now.
            btBroadphaseProxy* pa = own->body->getBroadphaseHandle();
            btBroadphaseProxy* pb = connected->body->getBroadphaseHandle();
            if (pa && pb) world.getPairCache()->removeOverlappingPair(pa, pb, &dispatcher);
        }
    }

    // ---- the step ---------------------------------------------------------------------------------

    void Sync(bool forQuery) {
        if (refilterAll) {
            refilterAll = false;
            for (auto& b : bodies) Dismantle(*b);
            for (auto& c : colliders) TakeOut(*c);
        }
        for (auto& b : bodies) {
            const Rigidbody& rb = *b->rb;
            if (b->body &&
                (rb.isKinematic != b->kinematic || !Same(rb.mass, b->mass) ||
                 rb.constraints != b->constraints || std::clamp(rb.gameObject().layer, 0, 31) != b->layer))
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

    void Prepare(float dt) {
        for (auto& b : bodies) {
            if (!b->body) continue;
            Rigidbody& rb = *b->rb;
            btRigidBody& body = *b->body;
            if (b->kinematic) {
                rb.impulse_ = rb.velocityChange_ = rb.angularImpulse_ = rb.angularVelocityChange_ =
                    vec3::zero;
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

    static int Depth(const Transform& t) {
        int depth = 0;
        for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
        return depth;
    }

    void WriteBack() {
        std::vector<WriteOrder>& order = writeOrder;
        order.clear();
        for (auto& b : bodies) {
            if (!b->body) continue;
            if (b->kinematic) {
                b->velocityBefore = FromBt(b->body->getLinearVelocity());
                continue;
            }
            btRigidBody& body = *b->body;
            Vector3 v = FromBt(body.getLinearVelocity());
            Vector3 w = FromBt(body.getAngularVelocity());
            if (!Finite(body.getWorldTransform()) || !Finite(v) || !Finite(w)) {
                body.setWorldTransform(b->before);
                body.setInterpolationWorldTransform(b->before);
                v = w = vec3::zero;
                Log::Warning("Physics: " + b->rb->gameObject().Path() + " became unstable; put back at rest");
            }
            v = ClampLength(v, Rigidbody::kMaxSpeed);
            w = ClampLength(w, Rigidbody::kMaxAngularSpeed);
            body.setLinearVelocity(ToBt(v));
            body.setAngularVelocity(ToBt(w));
            b->rb->velocity_ = v;
            b->rb->angularVelocity_ = w;
            order.push_back({Depth(b->rb->transform()), static_cast<int>(order.size()), b.get()});
        }
        // Parents first: writing a parent afterwards would drag its children off their poses. Ties
        // keep their order (the index), as a stable sort would, without its buffer.
        std::sort(order.begin(), order.end(), [](const WriteOrder& x, const WriteOrder& y) {
            return x.depth != y.depth ? x.depth < y.depth : x.index < y.index;
        });
        for (const WriteOrder& entry : order) {
            BodySlot* b = entry.body;
            const Pose pose = FromBt(b->body->getWorldTransform()) * b->offset.Inverse();
            Transform& t = b->rb->transform();
            t.SetPosition(pose.p);
            t.SetRotation(pose.q);
            b->last = WorldPose(t);
        }
    }

    static ColliderSlot* ColliderOf(const ObjectTag& tag, int index) {
        if (tag.kind != Kind::Body) return tag.collider;
        const auto& solids = tag.body->solids;
        if (index >= 0 && static_cast<size_t>(index) < solids.size())
            return solids[static_cast<size_t>(index)];
        return solids.size() == 1 ? solids[0] : nullptr;
    }

    static Vector3 VelocityOf(const ColliderSlot& c) { return c.body ? c.body->velocityBefore : vec3::zero; }

    Touch& TouchOf(ColliderSlot* a, ColliderSlot* b) {
        for (std::size_t i = 0; i < touchCount; ++i)
            if (touches[i].a == a && touches[i].b == b) return touches[i];
        if (touchCount == touches.size()) touches.emplace_back();
        Touch& touch = touches[touchCount++];
        touch.a = a;
        touch.b = b;
        touch.closest = 1e30f;
        touch.points.clear();
        return touch;
    }

    PendingContact& NewPending() {
        if (pendingCount == pending.size()) pending.emplace_back();
        return pending[pendingCount++];
    }

    void CollectContacts() {
        touchCount = 0;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int count = m->getNumContacts();
            if (count == 0) continue;
            const auto* tag0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
            const auto* tag1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
            if (!tag0 || !tag1) continue;
            for (int k = 0; k < count; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                ColliderSlot* c0 = ColliderOf(*tag0, p.m_index0);
                ColliderSlot* c1 = ColliderOf(*tag1, p.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                const bool swap = std::less<const Collider*>()(c1->collider, c0->collider);
                Touch& touch = TouchOf(swap ? c1 : c0, swap ? c0 : c1);
                ContactPoint point;
                point.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from body 1 towards body 0.
                point.normal = FromBt(p.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
                point.separation = p.getDistance();
                point.thisCollider = touch.a->collider;
                point.otherCollider = touch.b->collider;
                touch.closest = std::min(touch.closest, point.separation);
                touch.points.push_back(point);
            }
        }
        touchingNow.clear();
        for (std::size_t i = 0; i < touchCount; ++i) {
            Touch& touch = touches[i];
            const PairKey key{touch.a->collider, touch.b->collider};
            const bool was = IsTouching(key);
            if (!was && touch.closest > kTouchDistance) continue;
            touchingNow.push_back(key);
            if (was) continue;
            std::stable_sort(
                touch.points.begin(), touch.points.end(),
                [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
            PendingContact& contact = NewPending();
            contact.a = touch.a->collider;
            contact.b = touch.b->collider;
            contact.bodyA = touch.a->body ? touch.a->body->rb : nullptr;
            contact.bodyB = touch.b->body ? touch.b->body->rb : nullptr;
            contact.trigger = touch.a->trigger || touch.b->trigger;
            contact.velocityA = VelocityOf(*touch.a);
            contact.velocityB = VelocityOf(*touch.b);
            contact.points.assign(touch.points.begin(), touch.points.end());
        }
        std::sort(touchingNow.begin(), touchingNow.end());
        touching.swap(touchingNow);
    }

    template <class Call>
    static void Deliver(Collider& target, const Ref<Rigidbody>& body, const char* handler, const Call& call) {
        GameObject& own = target.gameObject();
        Scene& scene = own.scene();
        auto each = [&](Behaviour& behaviour) { Guard(handler, &behaviour, [&] { call(behaviour); }); };
        scene.ForEachRunningBehaviour(own, each);
        if (Rigidbody* rb = body.get(); rb && &rb->gameObject() != &own)
            scene.ForEachRunningBehaviour(rb->gameObject(), each);
    }

    // The contact as one side sees it, written into a kept collision so its points reuse their buffer.
    static void Seen(const PendingContact& c, bool fromA, Collision& collision) {
        collision.collider = fromA ? c.b : c.a;
        collision.rigidbody = fromA ? c.bodyB : c.bodyA;
        collision.relativeVelocity = fromA ? c.velocityB - c.velocityA : c.velocityA - c.velocityB;
        collision.contacts.assign(c.points.begin(), c.points.end());
        if (!fromA)
            for (ContactPoint& p : collision.contacts) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
    }

    void DeliverContacts() {
        // Handlers may step queries that collect again; what is delivered now is set aside first.
        const std::size_t count = pendingCount;
        delivering.swap(pending);
        pendingCount = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const PendingContact& contact = delivering[i];
            Collider* a = contact.a.get();
            Collider* b = contact.b.get();
            if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
            if (contact.trigger) {
                Deliver(*a, contact.bodyA, "OnTriggerEnter", [&](Behaviour& h) { h.OnTriggerEnter(*b); });
                Deliver(*b, contact.bodyB, "OnTriggerEnter", [&](Behaviour& h) { h.OnTriggerEnter(*a); });
            } else {
                Seen(contact, true, seenByA);
                Seen(contact, false, seenByB);
                Deliver(*a, contact.bodyA, "OnCollisionEnter",
                        [&](Behaviour& h) { h.OnCollisionEnter(seenByA); });
                Deliver(*b, contact.bodyB, "OnCollisionEnter",
                        [&](Behaviour& h) { h.OnCollisionEnter(seenByB); });
            }
        }
    }

    // Unity-like pair rules: something must carry a body, a body never meets itself, two colliders
    // that cannot move each other and are not triggers do not meet, and the layer matrix decides.
    bool MayMeet(const ObjectTag& x, const ObjectTag& y) const {
        if (x.body && x.body == y.body) return false;
        if (!x.body && !y.body) return false;
        if (x.kind != Kind::Trigger && y.kind != Kind::Trigger) {
            const bool xMoves = x.kind == Kind::Body && !x.body->kinematic;
            const bool yMoves = y.kind == Kind::Body && !y.body->kinematic;
            if (!xMoves && !yMoves) return false;
        }
        return LayersMeet(x.layers, y.layers);
    }
};

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* ta = static_cast<const ObjectTag*>(a->getUserPointer());
    const auto* tb = static_cast<const ObjectTag*>(b->getUserPointer());
    if (!ta || !tb) return false;
    return state->MayMeet(*ta, *tb) && a->checkCollideWith(b) && b->checkCollideWith(a);
}

bool ChildShapesMayMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const ColliderSlot*>(a->getUserPointer());
    const auto* cb = static_cast<const ColliderSlot*>(b->getUserPointer());
    if (!ca || !cb || ca->world != cb->world) return true;
    return ca->world->LayersMeet(1u << ca->layer, 1u << cb->layer);
}

namespace {

// The nearest hit whose own collider passes the mask: a compound body can mix layers.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(uint32_t mask, bool triggers) : mask(mask), triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
        if (!tag || (tag->kind == Kind::Trigger && !triggers)) return false;
        return (tag->layers & mask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const auto* tag = static_cast<const ObjectTag*>(result.m_collisionObject->getUserPointer());
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* c = tag ? WorldState::ColliderOf(*tag, child) : nullptr;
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

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
    if (!(dt > 0)) return;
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
    hit.distance = callback.m_closestHitFraction * distance;
    hit.point = origin + unit * hit.distance;
    const Vector3 normal = physics_detail::FromBt(callback.normal);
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
    const auto set = [&](int x, int y) {
        uint32_t& bits = row[static_cast<size_t>(x)];
        bits = ignore ? bits & ~(1u << y) : bits | (1u << y);
    };
    set(layerA, layerB);
    set(layerB, layerA);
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
    if (!physics_detail::Finite(gravity)) return;
    state_->world.setGravity(physics_detail::ToBt(gravity));
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.slot_) return;
    auto slot = std::make_unique<BodySlot>();
    slot->world = state_.get();
    slot->rb = &body;
    body.slot_ = slot.get();
    body.world_ = this;
    state_->bodies.push_back(std::move(slot));
}

void PhysicsWorld::Remove(Rigidbody& body) {
    BodySlot* slot = body.slot_;
    if (!slot) return;
    auto& s = *state_;
    s.Dismantle(*slot);
    for (auto& c : s.colliders) {
        if (c->body != slot) continue;
        // Its colliders find their new place (a parent's body, or static) at the next sync.
        s.TakeOut(*c);
        c->body = nullptr;
        c->placed = false;
    }
    for (auto& j : s.joints)
        if (j->own == slot || j->connected == slot) {
            s.RemoveConstraint(*j);
            if (j->own == slot) j->own = nullptr;
            if (j->connected == slot) j->connected = nullptr;
            j->configured = false;
        }
    body.ClearMotion();
    body.slot_ = nullptr;
    body.world_ = nullptr;
    std::erase_if(s.bodies, [&](const auto& owned) { return owned.get() == slot; });
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->world = state_.get();
    slot->collider = &collider;
    collider.slot_ = slot.get();
    collider.world_ = this;
    state_->colliders.push_back(std::move(slot));
}

void PhysicsWorld::Remove(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    auto& s = *state_;
    s.PurgePairs(&collider);
    s.TakeOut(*slot);
    if (slot->body && !slot->trigger) s.Dismantle(*slot->body);
    collider.slot_ = nullptr;
    collider.world_ = nullptr;
    std::erase_if(s.colliders, [&](const auto& owned) { return owned.get() == slot; });
}

void PhysicsWorld::Add(ConfigurableJoint& joint) {
    if (joint.slot_) return;
    auto slot = std::make_unique<JointSlot>();
    slot->joint = &joint;
    joint.slot_ = slot.get();
    joint.world_ = this;
    state_->joints.push_back(std::move(slot));
}

void PhysicsWorld::Remove(ConfigurableJoint& joint) {
    JointSlot* slot = joint.slot_;
    if (!slot) return;
    state_->RemoveConstraint(*slot);
    joint.slot_ = nullptr;
    joint.world_ = nullptr;
    std::erase_if(state_->joints, [&](const auto& owned) { return owned.get() == slot; });
}

}  // namespace engine
