#pragma once
#include "engine/math/Math.h"
#include "game/presentation/TivTweenDriverBase.h"

namespace game::tiv {

// Drives the world or the local Euler angles of its object, in degrees. The angles are not
// wrapped: 350 to 10 turns 340 degrees back, through the plain difference of the numbers.
class TivTweenRotationDriver : public TivTweenDriverBase {
  public:
    void OnFrame() override;

  private:
    friend class TivTweenExtension;
    TivTweenDriverBase& DoEuler(const engine::Vector3& target, float duration);
    TivTweenDriverBase& DoEulerX(float target, float duration);
    TivTweenDriverBase& DoEulerY(float target, float duration);
    TivTweenDriverBase& DoEulerZ(float target, float duration);
    TivTweenDriverBase& DoLocalEuler(const engine::Vector3& target, float duration);
    TivTweenDriverBase& DoLocalEulerX(float target, float duration);
    TivTweenDriverBase& DoLocalEulerY(float target, float duration);
    TivTweenDriverBase& DoLocalEulerZ(float target, float duration);
    TivTweenDriverBase& Start(const engine::Vector3& target, float duration, bool isLocal);
    // The current angles of one space with one of them replaced.
    engine::Vector3 WithAxis(int axis, float target, bool isLocal) const;
    engine::Vector3 Current(bool isLocal) const;
    void Set(const engine::Vector3& degrees);

    engine::Vector3 _target{0, 0, 0};
    engine::Vector3 _speed{0, 0, 0};
    bool _isLocal = false;
};

}  // namespace game::tiv
