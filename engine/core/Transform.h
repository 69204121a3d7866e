#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// Position, rotation and scale of a game object relative to its parent, and the parent/child tree.
// World values are derived from the parent chain on every read.
class Transform : public Component {
  public:
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation_ = FromEuler(degrees); }

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(FromEuler(degrees)); }
    // Scale in world space, ignoring any skew the parent chain introduces.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * vec3::forward; }
    Vector3 right() const { return rotation() * vec3::right; }
    Vector3 up() const { return rotation() * vec3::up; }

    // Turns by `degrees` about `axis` given in the object's own local axes (left-handed: a
    // positive angle about up turns forward towards right).
    void Rotate(const Vector3& axis, float degrees);
    // Turns so that forward points at `target` (world space).
    void LookAt(const Vector3& target, const Vector3& worldUp = vec3::up);

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

    Transform* parent() const { return parent_; }
    // Re-parents (nullptr: to the scene root). With worldPositionStays the world pose is kept and
    // the local values change; without it the local values are kept. Moving under an inactive
    // parent deactivates the object in the hierarchy, and the other way round.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A descendant by relative path of names ("Arm/Hand"), or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

  private:
    friend class Scene;
    friend class GameObject;
    void AttachChild(Transform& child, int index);
    void DetachChild(Transform& child);

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
