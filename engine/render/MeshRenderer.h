#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// The shapes the renderer can draw. Sizes in the object's local units:
// - Cube: 1 × 1 × 1, centred.
// - Sphere: diameter 1, centred.
// - Cylinder: diameter 1, height 2 along y, centred.
// - Capsule: diameter 1, height 2 along y (caps included), centred.
// - Plane: 10 × 10 on x/z, facing +y.
// - Quad: 1 × 1 on x/y, facing −z (towards a camera looking along +z).
// - Blade: a flat knife blade, 1 long from its base at the origin to the point at +y, 0.25 wide.
// - Bat: a baseball bat, 1 long from the handle end at the origin along +y.
// - Star: a four-pointed throwing star, 1 across on x/y, thin along z.
enum class PrimitiveMesh { Cube, Sphere, Cylinder, Capsule, Plane, Quad, Blade, Bat, Star };

// Draws one built-in shape in one colour, lit by the scene's light.
class MeshRenderer : public Behaviour {
  public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    Color color;
    // A soft blob under the object on the nearest shadow receiver below it.
    bool castShadow = true;
    // Floors: blobs of the casters above land on the top of this object's bounds.
    bool receiveShadow = false;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("mesh", &MeshRenderer::mesh);
        t.Field("color", &MeshRenderer::color);
        t.Field("castShadow", &MeshRenderer::castShadow);
        t.Field("receiveShadow", &MeshRenderer::receiveShadow);
    }
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::PrimitiveMesh> {
    static constexpr const char* values[] = {"Cube", "Sphere", "Cylinder", "Capsule", "Plane",
                                             "Quad", "Blade",  "Bat",      "Star"};
    static constexpr const char* const* names = values;
    static constexpr int count = 9;
};
