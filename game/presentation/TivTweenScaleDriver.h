#pragma once
#include "engine/math/Math.h"
#include "game/presentation/TivTweenDriverBase.h"

namespace game::tiv {

// Drives the local scale of its object.
class TivTweenScaleDriver : public TivTweenDriverBase {
  public:
    void OnFrame() override;

  private:
    friend class TivTweenExtension;
    TivTweenDriverBase& DoScale(const engine::Vector3& target, float duration);

    engine::Vector3 _target{0, 0, 0};
    engine::Vector3 _speed{0, 0, 0};
};

}  // namespace game::tiv
