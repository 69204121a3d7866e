#pragma once
// What the world keeps for each body, collider and joint of the scene, and for each contact on its
// way to the handlers.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/world/Poses.h"

namespace engine::physics_detail {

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
    uint32_t meets = 0;                // the layers that one of `layers` collides with
    bool moves = false;                // a body that is not kinematic
};

struct ColliderSlot {
    WorldState* world = nullptr;
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, kept: it is asked at every step
    ObjectTag tag;
    bool placed = false;       // resolved at least once
    BodySlot* body = nullptr;  // the attached body it was placed with
    bool trigger = false;
    int layer = 0;
    Vector3 half{0, 0, 0};
    Pose pose;   // world pose of the box centre
    Pose local;  // in the body's space, for a solid collider on a body
    Pose pushed;
    // What the last resolve read: while none of it changed, resolving again would change nothing.
    Vector3 boxCenter{0, 0, 0};
    Vector3 boxSize{0, 0, 0};
    uint32_t seenVersion = 0;
    uint32_t seenBodyVersion = 0;
    Vector3 seenScale{0, 0, 0};
    // The attached body as last looked up, kept until a body comes on the collider's object or one
    // above it, that body goes, or (unless it is on the collider's own object) the parents above the
    // collider are others.
    BodySlot* attached = nullptr;
    bool attachedKnown = false;
    uint32_t attachedParenting = 0;  // the parenting the parents were last checked against
    std::array<const Transform*, 8> parents{};
    int parentCount = -1;  // -1: more than are kept
    std::unique_ptr<btBoxShape> shape;
    // Static and trigger colliders are objects of their own; solid ones on a body are its children.
    std::unique_ptr<btCollisionObject> object;
    // Taken out of the world but kept: switching on again adds it back instead of building one.
    std::unique_ptr<btCollisionObject> kept;
    bool parked = false;  // switched off; the collider keeps the slot
    bool warned = false;
};

struct BodySlot {
    WorldState* world = nullptr;
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;  // the body's, kept: it is asked at every step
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
    Pose fromBody;  // offset.Inverse(), for the write-back
    Vector3 linearFactor{1, 1, 1};
    Vector3 angularFactor{1, 1, 1};
    Pose last;                 // the object's pose as we last left it
    uint32_t lastVersion = 0;  // the transform's world version when `last` was taken
    btTransform before;
    Pose stepped;  // the Bullet body's pose after the step, before the write-back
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

// A joint's fields as they are, to the bit: while they stay, so does their snapshot.
using JointBits = std::array<uint32_t, 25>;

struct JointSlot {
    ConfigurableJoint* joint = nullptr;
    // The first Rigidbody on the joint's object as last looked up. Components only join at the end,
    // so a kept one stays the first while it lives; a new first one would have come into the world.
    Ref<Rigidbody> ownBody;
    bool ownKnown = false;
    uint32_t ownBodiesAdded = 0;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    bool configured = false;
    BodySlot* own = nullptr;
    BodySlot* connected = nullptr;
    const Rigidbody* connectedIdentity = nullptr;
    JointParams params;
    JointBits bits{};  // the fields `params` was last found equal to or taken from
    Pose localA;       // the frame in the joint object's unscaled space
    Pose localB;       // the frame in the connected body's unscaled space, or in the world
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

}  // namespace engine::physics_detail
