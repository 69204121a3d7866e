#pragma once
#include "engine/math/Math.h"
#include "game/presentation/TivTweenDriverBase.h"

namespace game::tiv {

// Drives the world or the local position of its object; one driver does both, switching with
// the latest start.
class TivTweenPositionDriver : public TivTweenDriverBase {
  public:
    void OnFrame() override;

  private:
    friend class TivTweenExtension;
    TivTweenDriverBase& DoMove(const engine::Vector3& target, float duration);
    TivTweenDriverBase& DoLocalMove(const engine::Vector3& target, float duration);
    TivTweenDriverBase& Start(const engine::Vector3& target, float duration, bool isLocal);
    engine::Vector3 Current() const;
    void Set(const engine::Vector3& value);

    engine::Vector3 _target{0, 0, 0};
    engine::Vector3 _speed{0, 0, 0};
    bool _isLocal = false;
};

}  // namespace game::tiv
