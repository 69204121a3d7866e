/*
 * Declares the driver for anchored positions, whose start methods are private and reached through
 * TivTweenExtension.
 */
#pragma once
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/presentation/TivTweenDriverBase.h"

namespace engine {
class RectTransform;
}

namespace game::tiv {

// Drives the anchored position of the rect transform on its object.
class TivTweenAnchorPosDriver : public TivTweenDriverBase {
  public:
    void OnFrame() override;

  private:
    friend class TivTweenExtension;
    TivTweenDriverBase& DoAnchorPos(const engine::Vector2& target, float duration);
    TivTweenDriverBase& DoAnchorPosX(float targetX, float duration);
    TivTweenDriverBase& DoAnchorPosY(float targetY, float duration);
    // Looks the component up on first use and keeps it; throws when the object has none.
    engine::RectTransform& rectTransform();

    engine::Ref<engine::RectTransform> _rectTransform;
    // The exact end value, written on the last frame.
    engine::Vector2 _target{0, 0};
    engine::Vector2 _speed{0, 0};
};

}  // namespace game::tiv
