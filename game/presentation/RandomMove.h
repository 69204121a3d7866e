#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/Tween.h"

namespace game {

// A mover: glides in a straight line, facing its way, to the point GetRandomPos gives (its
// parent's origin) at `speed` units per second, and stays there.
class RandomMove : public engine::Behaviour {
  public:
    float speed = 0.5f;

    void OnFrame() override;
    engine::Vector3 GetRandomPos() const { return {0, 0, 0}; }

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("speed", &RandomMove::speed);
    }

  private:
    engine::Tween moveTween;
};

}  // namespace game
