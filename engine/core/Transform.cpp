#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(const Vector3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    localRotation_ =
        glm::normalize(localRotation_ * glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)));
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

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : vec3::one;
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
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

void Transform::AttachChild(Transform& child, int index) {
    child.parent_ = this;
    children_.insert(children_.begin() + index, &child);
}

void Transform::DetachChild(Transform& child) {
    children_.erase(std::find(children_.begin(), children_.end(), &child));
    child.parent_ = nullptr;
}

}  // namespace engine
