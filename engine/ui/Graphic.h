#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class RectTransform;

// Something the interface draws over its object's rect: the base of images and texts. A raycast
// target blocks taps and receives presses, even where it is transparent.
class Graphic : public Behaviour {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // The colour to draw with: `color`, tinted by a Button on the same object.
    Color RenderColor() const;
    // Enabled, raycastTarget on, on an active object with a rect transform.
    bool IsRaycastable() const;
    RectTransform* rectTransform() const;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("color", &Graphic::color);
        t.Field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace engine
