/*
 * Works out from Bullet's contact manifolds which colliders touch, and tells behaviours about
 * pairs that have just begun to. CollectContacts groups the contact points by collider pair,
 * compares the pairs with those of the previous collection and queues a PendingContact for each
 * new one. DeliverContacts later empties that queue into the handlers, which can disable or
 * destroy what is still waiting, so each entry is checked again before it is reported. The filters
 * at the end keep unwanted pairs away from Bullet's contact tests altogether. Lists are kept and
 * refilled under their own counters, so their buffers are reused.
 */
#include "engine/physics/world/WorldState.h"

#include <functional>

#include "engine/core/Dispatch.h"
#include "engine/core/Scene.h"

namespace engine::physics_detail {

namespace {
// A new pair counts as touching once its surfaces are this close; an old one until Bullet drops the
// last contact point (about 0.02 apart), so resting contacts do not flicker in and out.
constexpr float kTouchDistance = 1e-3f;
}  // namespace

// For a compound the index is the child's place in solids. A lone box is not a compound and comes
// without a usable index, hence the fallback to the only solid. Otherwise a bad index gives null,
// and the caller drops the point.
ColliderSlot* WorldState::ColliderOf(const ObjectTag& tag, int index) {
    if (tag.kind != Kind::Body) return tag.collider;
    const auto& solids = tag.body->solids;
    if (index >= 0 && static_cast<size_t>(index) < solids.size()) return solids[static_cast<size_t>(index)];
    return solids.size() == 1 ? solids[0] : nullptr;
}

// The caller must pass the two in its fixed order, since (b, a) would open a second entry for the
// same pair.
WorldState::Touch& WorldState::TouchOf(ColliderSlot* a, ColliderSlot* b) {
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

// The entry may still hold an earlier contact, so the caller has to write every field.
PendingContact& WorldState::NewPending() {
    if (pendingCount == pending.size()) pending.emplace_back();
    return pending[pendingCount++];
}

void WorldState::CollectContacts() {
    touchCount = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // Bullet keeps manifolds for pairs that are merely near each other; those have no points.
        if (count == 0) continue;
        const auto* tag0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
        const auto* tag1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
        if (!tag0 || !tag1) continue;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ColliderSlot* c0 = ColliderOf(*tag0, p.m_index0);
            ColliderSlot* c1 = ColliderOf(*tag1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Ordering by address gives a pair the same key whichever way round Bullet lists it.
            // std::less is used because plain < on unrelated pointers has no guaranteed order. The
            // normal is flipped along with the swap, so it points from b towards a in either case.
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
        // touching still holds the previous collection here; it is replaced only at the end.
        const bool was = IsTouching(key);
        // At a gap of 0.01 a new pair has to wait, while one that was already touching stays in
        // the list and is not reported again.
        if (!was && touch.closest > kTouchDistance) continue;
        touchingNow.push_back(key);
        if (was) continue;
        // Nearest first, ties in Bullet's order: an insertion sort, stable and without a buffer.
        for (std::size_t k = 1; k < touch.points.size(); ++k)
            for (std::size_t m = k; m > 0 && touch.points[m].separation < touch.points[m - 1].separation; --m)
                std::swap(touch.points[m], touch.points[m - 1]);
        PendingContact& contact = NewPending();
        contact.a = touch.a->collider;
        contact.b = touch.b->collider;
        contact.bodyA = touch.a->body ? touch.a->body->rb : nullptr;
        contact.bodyB = touch.b->body ? touch.b->body->rb : nullptr;
        contact.trigger = touch.a->trigger || touch.b->trigger;
        // Velocities and points are copied now, because handlers run later and may have changed
        // the bodies by then.
        contact.velocityA = VelocityOf(*touch.a);
        contact.velocityB = VelocityOf(*touch.b);
        contact.points.assign(touch.points.begin(), touch.points.end());
    }
    std::sort(touchingNow.begin(), touchingNow.end());
    // This collection becomes the one the next is compared with. A pair missing from it counts as
    // new when it comes back.
    touching.swap(touchingNow);
}

// Calls the collider's own object first, then its body's object unless that is the same one, which
// would hear the report twice. The body is looked up only after the first round, since a handler
// there may have destroyed it.
template <class Call>
void WorldState::Deliver(Collider& target, const Ref<Rigidbody>& body, const char* handler,
                         const Call& call) {
    GameObject& own = target.gameObject();
    Scene& scene = own.scene();
    auto each = [&](Behaviour& behaviour) { Guard(handler, &behaviour, [&] { call(behaviour); }); };
    scene.ForEachRunningBehaviour(own, each);
    if (Rigidbody* rb = body.get(); rb && &rb->gameObject() != &own)
        scene.ForEachRunningBehaviour(rb->gameObject(), each);
}

// The contact as one side sees it, written into a kept collision so its points reuse their buffer.
void WorldState::Seen(const PendingContact& c, bool fromA, Collision& collision) {
    collision.collider = fromA ? c.b : c.a;
    collision.rigidbody = fromA ? c.bodyB : c.bodyA;
    // With a moving at 3 and b at 1 along x, a's side sees -2 and b's side sees 2: the other's
    // velocity as seen from oneself.
    collision.relativeVelocity = fromA ? c.velocityB - c.velocityA : c.velocityA - c.velocityB;
    collision.contacts.assign(c.points.begin(), c.points.end());
    if (!fromA)
        for (ContactPoint& p : collision.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
}

void WorldState::DeliverContacts() {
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
            // Both views are filled before the first handler runs, so b's side is told the same
            // contact whatever a's handlers do.
            Seen(contact, true, seenByA);
            Seen(contact, false, seenByB);
            Deliver(*a, contact.bodyA, "OnCollisionEnter",
                    [&](Behaviour& h) { h.OnCollisionEnter(seenByA); });
            Deliver(*b, contact.bodyB, "OnCollisionEnter",
                    [&](Behaviour& h) { h.OnCollisionEnter(seenByB); });
        }
    }
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* ta = static_cast<const ObjectTag*>(a->getUserPointer());
    const auto* tb = static_cast<const ObjectTag*>(b->getUserPointer());
    if (!ta || !tb) return false;
    // A body's tag carries the layers of all its solid boxes together, so for a compound this is
    // only a coarse test, and ChildShapesMayMeet decides box by box. Each object has its own list
    // of objects to ignore, so both are asked.
    return state->MayMeet(*ta, *tb) && a->checkCollideWith(b) && b->checkCollideWith(a);
}

// Only boxes from MakeBox carry a slot; other shapes, such as the compound itself, pass. For
// layers 3 and 5 it tests bit 5 of collides[3]. Only a's row is read, so the table must be
// symmetric for the order not to matter.
bool ChildShapesMayMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const ColliderSlot*>(a->getUserPointer());
    const auto* cb = static_cast<const ColliderSlot*>(b->getUserPointer());
    if (!ca || !cb || ca->world != cb->world) return true;
    return (ca->world->collides[static_cast<size_t>(ca->layer)] & (1u << cb->layer)) != 0;
}

}  // namespace engine::physics_detail
