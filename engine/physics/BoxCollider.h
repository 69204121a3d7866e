#pragma once
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// A box collider: `center` and `size` in the object's local space, scaled by the transform's
// lossy scale (negative scales act as their size).
class BoxCollider : public Collider {
  public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    Vector3 ClosestPoint(const Vector3& worldPoint) const override;
    // The box's centre in world space and its half extents along its own axes.
    Vector3 worldCenter() const;
    Vector3 worldHalfExtents() const;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        Collider::Reflect(t);
        t.Field("center", &BoxCollider::center);
        t.Field("size", &BoxCollider::size);
    }

  protected:
    LocalBox Box() const override { return {center, size}; }
};

}  // namespace engine
