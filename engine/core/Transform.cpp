#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Reused by the walks below, so a steady frame allocates nothing.
thread_local std::vector<const Transform*> t_path;
thread_local std::vector<Transform*> t_subtree;
}  // namespace

void Transform::Refresh() const {
    // Mostly only this one is stale: no walk needed.
    if (!parent_ || !parent_->world_.stale) {
        RefreshOne();
        return;
    }
    // The stale transforms above are brought up to date first, from the top down, without recursion.
    std::vector<const Transform*>& path = t_path;
    path.clear();
    for (const Transform* t = this; t && t->world_.stale; t = t->parent_) path.push_back(t);
    for (auto it = path.rbegin(); it != path.rend(); ++it) (*it)->RefreshOne();
}

void Transform::RefreshOne() const {
    WorldCache& w = world_;
    const Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4(1.0f), localScale_);
    if (const Transform* p = parent_) {
        w.matrix = p->world_.matrix * local;
        w.position = Vector3(p->world_.matrix * Vector4(localPosition_, 1.0f));
        w.rotation = glm::normalize(p->world_.rotation * localRotation_);
        w.lossyScale = p->world_.lossyScale * localScale_;
    } else {
        w.matrix = local;
        w.position = localPosition_;
        w.rotation = localRotation_;
        w.lossyScale = localScale_;
    }
    w.stale = false;
    w.inverseStale = true;
    ++w.version;
}

void Transform::MarkStale(bool pose, bool activity) {
    std::vector<Transform*>& stack = t_subtree;
    stack.clear();
    stack.push_back(this);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // What is stale already is stale below too: that part of the subtree is done.
        bool changed = false;
        if (pose && !t->world_.stale) {
            t->world_.stale = true;
            changed = true;
        }
        if (activity && t->gameObject().activityKnown_) {
            t->gameObject().activityKnown_ = false;
            changed = true;
        }
        if (changed) stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
}

const Matrix4& Transform::Inverse() const {
    const WorldCache& w = World();
    if (w.inverseStale) {
        world_.inverse = glm::inverse(w.matrix);
        world_.inverseStale = false;
    }
    return world_.inverse;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return Inverse();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(World().matrix * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(Inverse() * Vector4(world, 1.0f));
}

void Transform::SetPosition(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Moved();
}

void Transform::SetRotation(const Quaternion& world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    Moved();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    if (const Transform* p = parent_) {
        localPosition_ = Vector3(p->Inverse() * Vector4(position, 1.0f));
        localRotation_ = glm::normalize(glm::inverse(p->world_.rotation) * rotation);
    } else {
        localPosition_ = position;
        localRotation_ = glm::normalize(rotation);
    }
    Moved();
}

void Transform::Rotate(const Vector3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    SetLocalRotation(localRotation_ * glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - position();
    if (glm::length(direction) < 1e-9f) return;
    SetRotation(LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    GameObject& self = gameObject();
    if (newParent && newParent->gameObject().IsTemplate() != self.IsTemplate())
        throw std::logic_error("cannot parent across a template and the world: " + self.name);
    for (const Transform* t = newParent; t; t = t->parent_)
        if (t == this) throw std::logic_error("cannot parent " + self.name + " under its own descendant");

    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = self.activeInHierarchy();

    Scene& owner = scene();
    if (parent_)
        parent_->DetachChild(*this);
    else
        owner.DetachRoot(self);
    if (newParent)
        newParent->AttachChild(*this, newParent->childCount());
    else
        owner.AttachRoot(self);
    MarkStale(true, true);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : vec3::one;
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
        Moved();
    }
    owner.ActivityChanged(self, wasActive);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("child " + std::to_string(index) + " of " + gameObject().name + " (has " +
                                std::to_string(childCount()) + ")");
    return *children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return scene().RootIndex(gameObject());
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        scene().MoveRoot(gameObject(), index);
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    parent_->PathsChanged();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_)
            if (child->gameObject().name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::PathsChanged() {
    for (Transform* t = this; t; t = t->parent_) ++t->pathVersion_;
}

void Transform::AttachChild(Transform& child, int index) {
    child.parent_ = this;
    // Things stuck in a body part come and go: room for several at once, so they rarely allocate.
    if (children_.size() == children_.capacity())
        children_.reserve(std::max<std::size_t>(8, 2 * children_.size()));
    children_.insert(children_.begin() + index, &child);
    ++parentingVersion_;
    PathsChanged();
    scene().TreeChanged(gameObject());
}

void Transform::DetachChild(Transform& child) {
    children_.erase(std::find(children_.begin(), children_.end(), &child));
    child.parent_ = nullptr;
    ++parentingVersion_;
    PathsChanged();
    scene().TreeChanged(gameObject());
}

}  // namespace engine
