/*
 * Derives a graphic's draw colour and hit eligibility from components on its own object, looked up
 * at each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color Graphic::RenderColor() const {
    const Button* button = GetComponent<Button>();
    if (!button) return color;
    const Color tint = button->tint();
    // Channels multiply, so alpha 0.8 under a tint alpha of 0.5 draws at 0.4.
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

bool Graphic::IsRaycastable() const {
    return raycastTarget && IsActiveAndEnabled() && rectTransform();
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

}  // namespace engine
