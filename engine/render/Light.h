#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// The scene's directional light: it shines along its object's forward (+z). The first active one
// found lights the world; without one the renderer uses a light from above and in front.
class Light : public Behaviour {
  public:
    Color color{1, 1, 1, 1};
    float intensity = 1;
    // Added to every lit surface whatever its facing.
    Color ambient{0.4f, 0.4f, 0.45f, 1};
    // Darkness at the centre of a blob shadow, 0..1.
    float shadowStrength = 0.45f;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("color", &Light::color);
        t.Field("intensity", &Light::intensity);
        t.Field("ambient", &Light::ambient);
        t.Field("shadowStrength", &Light::shadowStrength);
    }
};

}  // namespace engine
