#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// Position, rotation and scale of a game object relative to its parent, and the parent/child tree.
// World values are computed once and kept until this transform or one above it changes: a change
// marks its whole subtree stale, and a read of a stale value recomputes it (and the stale ones above
// it) with the same arithmetic as a walk up the chain, so the results are the same to the bit.
class Transform : public Component {
  public:
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = FromEuler(degrees);
        Moved();
    }

    Vector3 position() const { return World().position; }
    void SetPosition(const Vector3& world);
    Quaternion rotation() const { return World().rotation; }
    void SetRotation(const Quaternion& world);
    // The same values as SetPosition then SetRotation, reading the parent once.
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(FromEuler(degrees)); }
    // Scale in world space, ignoring any skew the parent chain introduces.
    Vector3 lossyScale() const { return World().lossyScale; }
    // Goes up whenever the world values are recomputed: the same number means the same world values.
    uint32_t worldVersion() const { return World().version; }

    Vector3 forward() const { return rotation() * vec3::forward; }
    Vector3 right() const { return rotation() * vec3::right; }
    Vector3 up() const { return rotation() * vec3::up; }

    // Turns by `degrees` about `axis` given in the object's own local axes (left-handed: a
    // positive angle about up turns forward towards right).
    void Rotate(const Vector3& axis, float degrees);
    // Turns so that forward points at `target` (world space).
    void LookAt(const Vector3& target, const Vector3& worldUp = vec3::up);

    // By value, like the other world values: a copy does not change when the transform moves later.
    Matrix4 localToWorldMatrix() const { return Matrix(); }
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
    // Goes up whenever any transform gains or loses a parent: while it stays, every chain of parents
    // is as it was, so what was looked up along one can be kept.
    static uint32_t parentingVersion() { return parentingVersion_; }
    // Goes up whenever what a path of names from this transform may lead to changes: this one or one
    // below it gained or lost a child, or had its children reordered or renamed (GameObject::SetName).
    // While it stays, Find from here answers the same.
    uint32_t pathVersion() const { return pathVersion_; }

  private:
    friend class Scene;
    friend class GameObject;
    struct WorldCache {
        Matrix4 matrix{1.0f};
        Matrix4 inverse{1.0f};
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 lossyScale{1, 1, 1};
        bool stale = true;  // stale here means stale in the whole subtree too
        // Many poses are read for their position alone, so the matrix waits for its first use.
        bool matrixStale = true;
        bool inverseStale = true;
        uint32_t version = 0;
    };

    void AttachChild(Transform& child, int index);
    void DetachChild(Transform& child);
    // The paths below this transform may lead elsewhere now: bumps the path version here and above.
    void PathsChanged();
    const WorldCache& World() const {
        if (world_.stale) Refresh();
        return world_;
    }
    void Refresh() const;
    // The world matrix, worked out once per world pose.
    const Matrix4& Matrix() const;
    // The inverse of the world matrix, worked out once per world pose.
    const Matrix4& Inverse() const;
    // This one alone, from its parent's values, which are up to date.
    void RefreshOne() const;
    void Moved() {
        if (!world_.stale) MarkStale(true, false);
    }
    // Marks the world values (pose) and/or the hierarchy activity of this subtree stale. Iterative:
    // a deep tree cannot overflow the stack.
    void MarkStale(bool pose, bool activity);

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t pathVersion_ = 0;
    mutable WorldCache world_;
    static inline uint32_t parentingVersion_ = 0;
};

}  // namespace engine
