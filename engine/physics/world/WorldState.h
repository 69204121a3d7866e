#pragma once
// The Bullet world behind one PhysicsWorld and everything it keeps about the scene. Its work is
// spread by concept: Removal.cpp, Building.cpp, Sync.cpp, Joints.cpp, Contacts.cpp.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/world/BulletMemory.h"
#include "engine/physics/world/Slots.h"

namespace engine::physics_detail {

struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(WorldState& state) : state(&state) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    WorldState* state;
};

// Shapes of one compound body meet others only where the two colliders' layers may collide.
bool ChildShapesMayMeet(const btCollisionShape* a, const btCollisionShape* b);

struct WorldState {
    WorldState();
    ~WorldState();

    BulletPools pools;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::array<uint32_t, 32> collides{};  // bit b of collides[a]: layers a and b collide
    bool refilterAll = false;

    std::vector<std::unique_ptr<BodySlot>> bodies;
    // Slots of bodies switched off, kept for the next one switched on: thrown weapons come and go.
    std::vector<std::unique_ptr<BodySlot>> spareBodies;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    // Slots of colliders switched off, kept for the next one switched on: weapons do it all the time.
    std::vector<std::unique_ptr<ColliderSlot>> spareColliders;
    // Slots of colliders switched off, still theirs: weapons switch on and off all the time.
    std::vector<std::unique_ptr<ColliderSlot>> parkedColliders;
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
    // Kept until bodies are built, taken apart, come or go, or the parenting changes.
    std::vector<WriteOrder> writeOrder;
    bool writeOrderStale = true;
    uint32_t writeOrderParenting = 0;
    uint32_t bodiesAdded = 0;  // goes up whenever a body comes into the world

    static BodySlot* SlotOf(const Rigidbody* rb) { return rb ? rb->slot_ : nullptr; }

    static Vector3 VelocityOf(const ColliderSlot& c) { return c.body ? c.body->velocityBefore : vec3::zero; }

    bool IsTouching(const PairKey& key) const {
        return std::binary_search(touching.begin(), touching.end(), key);
    }
    // The layers that one of `layers` collides with. Tags keep it: a change of the matrix rebuilds
    // every object at the next sync, before Bullet can ask about a pair again.
    uint32_t Meets(uint32_t layers) const {
        uint32_t meets = 0;
        for (int layer = 0; layers; ++layer, layers >>= 1)
            if (layers & 1u) meets |= collides[static_cast<size_t>(layer)];
        return meets;
    }

    // ---- taking things out of Bullet (Removal.cpp) -------------------------------------------------
    void RemoveConstraint(JointSlot& j);
    void Refilter(BodySlot& b);
    // Removes the body from Bullet (with the joints that hold it); it is built again at the next sync.
    void Dismantle(BodySlot& b);
    // Takes the object out of the world and keeps it for the next Build.
    void TakeOut(ColliderSlot& c);
    // Back to a never placed slot, keeping its shape (and half size) and its kept object.
    static void Unplace(ColliderSlot& c);
    void PurgePairs(const Collider* collider);

    // ---- reading the scene and building (Building.cpp) ---------------------------------------------
    void WarnOnce(bool& warned, const GameObject& object);
    std::unique_ptr<btBoxShape> MakeBox(ColliderSlot& c);
    // Whether the parents above a collider are the ones kept at its last lookup.
    static bool SameParents(const ColliderSlot& c, const Transform& t);
    static void KeepParents(ColliderSlot& c, const Transform& t);
    void Resolve(ColliderSlot& c);
    void Build(BodySlot& b);
    void Build(ColliderSlot& c);

    // ---- poses and the step (Sync.cpp) -------------------------------------------------------------
    void Push(BodySlot& b);
    void Push(ColliderSlot& c);
    void Sync(bool forQuery);
    void Prepare(float dt);
    static int Depth(const Transform& t);
    void OrderWrites();
    void WriteBack();

    // ---- joints (Joints.cpp) -----------------------------------------------------------------------
    Rigidbody* OwnBody(JointSlot& j) const;
    static JointParams Snapshot(const ConfigurableJoint& j);
    static JointBits Bits(const ConfigurableJoint& j);
    // Frames from the current poses and the (cleaned) fields; the auto anchor is written back.
    void Configure(JointSlot& j);
    void Limit(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& joint);
    void Sync(JointSlot& j);

    // ---- contacts and pair rules (Contacts.cpp) ----------------------------------------------------
    static ColliderSlot* ColliderOf(const ObjectTag& tag, int index);
    Touch& TouchOf(ColliderSlot* a, ColliderSlot* b);
    PendingContact& NewPending();
    void CollectContacts();
    template <class Call>
    static void Deliver(Collider& target, const Ref<Rigidbody>& body, const char* handler, const Call& call);
    // The contact as one side sees it, written into a kept collision so its points reuse their buffer.
    static void Seen(const PendingContact& c, bool fromA, Collision& collision);
    void DeliverContacts();
    // Pair rules: something must carry a body, a body never meets itself, two colliders
    // that cannot move each other and are not triggers do not meet, and the layer matrix decides.
    // Inline: Bullet asks it for every pair of boxes whose bounds overlap, at every step.
    bool MayMeet(const ObjectTag& x, const ObjectTag& y) const {
        if (x.body && x.body == y.body) return false;
        if (!x.body && !y.body) return false;
        if (x.kind != Kind::Trigger && y.kind != Kind::Trigger && !x.moves && !y.moves) return false;
        return (x.meets & y.layers) != 0;
    }
};

}  // namespace engine::physics_detail
