#pragma once
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/presentation/TivTweenDriverBase.h"

namespace engine {
class Image;
}

namespace game::tiv {

// Drives the colour of the image on its object. It works on its own copy of the colour, so other
// changes to the image's colour during a tween are overwritten.
class TivTweenColorDriver : public TivTweenDriverBase {
  public:
    void OnFrame() override;

  private:
    friend class TivTweenExtension;
    TivTweenDriverBase& DoColor(const engine::Color& target, float duration);
    // Alpha only: red, green and blue stay the image's own.
    TivTweenDriverBase& DoFade(float targetFade, float duration);
    engine::Image& image();

    engine::Color _target;
    engine::Vector4 _speed{0, 0, 0, 0};
    engine::Ref<engine::Image> _image;
    engine::Vector4 _nowColor{0, 0, 0, 0};
    engine::Vector4 _targetColor{0, 0, 0, 0};
};

}  // namespace game::tiv
