/*
 * Fills a ring of inactive clones, then serves each request with either the front clone or a newly
 * made one. The PreparedObject overloads build on one another: the plain one picks and shows a
 * clone, and the others add position, rotation and scale in turn.
 */
#include "game/framework/Pool.h"

#include "engine/scene/Instantiate.h"

namespace game {

void Pool::Initialize(engine::Transform* holder) {
    // Only the references are dropped; clones from an earlier call stay in the scene.
    queue_.clear();
    head_ = 0;
    if (holder) parent = holder;
    initialized_ = true;
    // A negative size must become 0 here, since cast to size_t it would be a huge number and
    // reserve would throw.
    queue_.reserve(static_cast<size_t>(size > 0 ? size : 0));
    for (int i = 0; i < size; ++i) PushBack(Copy());
}

engine::GameObject& Pool::Copy() {
    engine::GameObject& clone = engine::Instantiate(*templateObject, parent.get());
    clone.SetActive(false);
    return clone;
}

void Pool::PushBack(engine::GameObject& clone) {
    // The back of the ring is just before the front.
    queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(head_),
                  engine::Ref<engine::GameObject>(clone));
    // The insertion shifts the front one place right, so head_ follows it. With [A, B, C] and
    // head_ 1, adding D gives [A, D, B, C] and head_ 2: B is still the front and D, just before
    // it, the back.
    if (queue_.size() > 1) head_ = (head_ + 1) % queue_.size();
}

void Pool::MoveFrontToBack() {
    // Needs a non-empty ring, because a remainder by zero is undefined.
    head_ = (head_ + 1) % queue_.size();
}

engine::GameObject& Pool::AvailableObject() {
    if (queue_.empty()) {
        engine::GameObject& clone = Copy();
        PushBack(clone);
        return clone;
    }
    engine::GameObject& front = Front();
    // Only the front is looked at: a free clone further back waits for its turn.
    const bool takeFront = repeat ? !front.activeSelf() : front.activeSelf();
    if (takeFront) {
        MoveFrontToBack();
        return front;
    }
    engine::GameObject& clone = Copy();
    PushBack(clone);
    return clone;
}

engine::GameObject& Pool::PreparedObject() {
    engine::GameObject& clone = AvailableObject();
    clone.SetActive(true);
    return clone;
}

engine::GameObject& Pool::PreparedObject(const engine::Vector3& position) {
    engine::GameObject& clone = PreparedObject();
    // The clone is already active here, so anything its activation runs sees the previous
    // position.
    clone.transform().SetPosition(position);
    return clone;
}

engine::GameObject& Pool::PreparedObject(const engine::Vector3& position,
                                         const engine::Quaternion& rotation) {
    engine::GameObject& clone = PreparedObject(position);
    clone.transform().SetRotation(rotation);
    return clone;
}

engine::GameObject& Pool::PreparedObject(const engine::Vector3& position, const engine::Quaternion& rotation,
                                         const engine::Vector3& localScale) {
    engine::GameObject& clone = PreparedObject(position, rotation);
    clone.transform().SetLocalScale(localScale);
    return clone;
}

void Pool::DesAll() {
    for (auto& clone : queue_)
        if (clone) clone->SetActive(false);
}

}  // namespace game
