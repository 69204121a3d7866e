/*
 * Keeps a tree of local poses and works out world poses from them on demand. MarkStale flags a
 * transform and what lies below it; Refresh then recomputes position, rotation and scale from the
 * top down, while the matrix and its inverse each wait behind a flag of their own until read. This
 * rests on one rule: everything below a stale transform is stale too, so a walk down may stop at a
 * stale one and a walk up at a fresh one. Attaching and detaching children raises version counters
 * and tells the scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Reused by the walks below, so a steady frame allocates nothing.
thread_local std::vector<const Transform*> t_path;
thread_local std::vector<Transform*> t_subtree;

// glm's matrix arithmetic, four lanes at a time: each lane does the same operations in the same
// order, so the results are the same to the bit (zero signs and NaNs included) at a fraction of the
// instructions glm's column-by-column scalar code compiles to.
using Lanes = float __attribute__((vector_size(16)));
struct Columns {
    Lanes c[4];
};

// Copied with memcpy because the floats may be aligned to 4 bytes only, while Lanes expects 16.
Lanes Load(const float* f) {
    Lanes v;
    std::memcpy(&v, f, sizeof v);
    return v;
}

Columns Load(const Matrix4& m) {
    return {Load(&m[0][0]), Load(&m[1][0]), Load(&m[2][0]), Load(&m[3][0])};
}

void Store(const Columns& m, Matrix4& out) {
    std::memcpy(&out[0][0], m.c, sizeof m.c);
}

// glm's mat * mat: each column is ((a0 * b.x + a1 * b.y) + a2 * b.z) + a3 * b.w.
Columns Multiply(const Columns& a, const Columns& b) {
    Columns r;
    for (int j = 0; j < 4; ++j)
        r.c[j] = a.c[0] * b.c[j][0] + a.c[1] * b.c[j][1] + a.c[2] * b.c[j][2] + a.c[3] * b.c[j][3];
    return r;
}

// glm's translate(1, p) * mat4_cast(q) * scale(1, s), built as glm builds each factor.
Columns Local(const Vector3& p, const Quaternion& q, const Vector3& s) {
    constexpr Lanes e0{1, 0, 0, 0}, e1{0, 1, 0, 0}, e2{0, 0, 1, 0}, e3{0, 0, 0, 1};
    const Columns translate{e0, e1, e2, e0 * p.x + e1 * p.y + e2 * p.z + e3};
    const glm::mat3 r = glm::mat3_cast(q);
    const Columns rotate{Lanes{r[0][0], r[0][1], r[0][2], 0}, Lanes{r[1][0], r[1][1], r[1][2], 0},
                         Lanes{r[2][0], r[2][1], r[2][2], 0}, e3};
    const Columns scale{e0 * s.x, e1 * s.y, e2 * s.z, e3};
    // Scale acts first, then rotation, then translation: with scale 2, a quarter turn about z and
    // p = (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (5, 2, 0).
    return Multiply(Multiply(translate, rotate), scale);
}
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
    // RefreshOne reads the parent's matrix, so each parent must be fresh before its child. The
    // path is shared by the whole thread, so nothing called in this loop may start another walk.
    for (auto it = path.rbegin(); it != path.rend(); ++it) (*it)->RefreshOne();
}

void Transform::RefreshOne() const {
    WorldCache& w = world_;
    if (const Transform* p = parent_) {
        const Columns parent = Load(p->Matrix());
        // glm's mat * vec pairs its sums differently from mat * mat: ((a + b) + (c + d)).
        const Vector3& lp = localPosition_;
        const Lanes position =
            (parent.c[0] * lp.x + parent.c[1] * lp.y) + (parent.c[2] * lp.z + parent.c[3] * 1.0f);
        w.position = Vector3(position[0], position[1], position[2]);
        w.rotation = glm::normalize(p->world_.rotation * localRotation_);
        // Multiplied axis by axis, so it is only approximate under a rotated child: below a parent
        // scaled (2, 1, 1), a child turned a quarter about z still reads (2, 1, 1), though the
        // matrix stretches its y axis.
        w.lossyScale = p->world_.lossyScale * localScale_;
    } else {
        w.position = localPosition_;
        w.rotation = localRotation_;
        w.lossyScale = localScale_;
    }
    w.stale = false;
    w.matrixStale = true;
    w.inverseStale = true;
    // The version rises when the pose is recomputed, not when it is marked stale, so compare it
    // only after a refresh.
    ++w.version;
}

const Matrix4& Transform::Matrix() const {
    const WorldCache& w = World();
    if (w.matrixStale) {
        const Columns local = Local(localPosition_, localRotation_, localScale_);
        // The parent's matrix is up to date: this pose's refresh needed it, and the parent cannot
        // have changed since without making this pose stale too.
        Store(parent_ ? Multiply(Load(parent_->world_.matrix), local) : local, world_.matrix);
        world_.matrixStale = false;
    }
    return w.matrix;
}

// Pose and activity have separate flags, and the walk goes on below a transform if either one was
// newly cleared. A subtree whose pose is already stale is thus still walked when its activity has
// to be forgotten.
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
    // Matrix() must run before the flag is tested, since a refresh on the way sets inverseStale.
    const Matrix4& matrix = Matrix();
    if (world_.inverseStale) {
        world_.inverse = glm::inverse(matrix);
        world_.inverseStale = false;
    }
    return world_.inverse;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return Inverse();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(Matrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(Inverse() * Vector4(world, 1.0f));
}

void Transform::SetPosition(const Vector3& world) {
    // Local coordinates are those of the parent's space: under an unrotated parent at (10, 0, 0)
    // with scale 2, world (14, 0, 0) is stored as (2, 0, 0).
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
        // The cached rotation can be read directly because the Inverse() call above has brought
        // the parent up to date.
        localRotation_ = glm::normalize(glm::inverse(p->world_.rotation) * rotation);
    } else {
        localPosition_ = position;
        localRotation_ = glm::normalize(rotation);
    }
    Moved();
}

void Transform::Rotate(const Vector3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    // Multiplying on the right turns about the transform's own axes, not the parent's.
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

    // The world pose and the activity are read while the old parent is still in place; after the
    // detach they could no longer be worked out.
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
    // A new parent changes the world pose and perhaps the activity even if the local values stay
    // as they are.
    MarkStale(true, true);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : vec3::one;
        // World scale 6 under a parent scale of 2 gives local 3; under a parent scale of 0 no
        // local value can restore it, so the 6 is kept.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
        Moved();
    }
    // Comes last because enable or disable handlers may run from here, and they should see the
    // finished tree and pose.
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
    // The index counts the siblings without this one: moving A to 2 in A, B, C leaves B, C and
    // then gives B, C, A. Larger values also mean last, and negative ones first.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    // The order matters to paths because Find takes the first child of a given name.
    parent_->PathsChanged();
}

// An empty path gives this transform itself, and one trailing slash is ignored: "UI/" finds the
// same as "UI". Inactive children are found too.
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
    // Ancestors are included because a path looked up from any of them can lead through here.
    for (Transform* t = this; t; t = t->parent_) ++t->pathVersion_;
}

// The child must already be detached from its old parent or from the roots, and index must lie
// within 0 to childCount(). Poses are not marked stale here; SetParent does that after the move.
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

// Expects a child of this transform. Afterwards it is in no list until the caller attaches it to a
// parent or to the roots.
void Transform::DetachChild(Transform& child) {
    children_.erase(std::find(children_.begin(), children_.end(), &child));
    child.parent_ = nullptr;
    ++parentingVersion_;
    PathsChanged();
    scene().TreeChanged(gameObject());
}

}  // namespace engine
