#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/InlineFunction.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace game {

// What a caller of the coin animation is told on arrival; kept inside, so sending coins never allocates.
using CoinAction = engine::InlineFunction<void()>;

// One coin image flying along a quadratic curve from a start point, through a control point, to a
// target that it follows if it moves. On arrival it calls its action, pops to twice its size and
// fades; the end of the fade hides it, which makes it idle again.
class CoinTween : public engine::Behaviour {
  public:
    // The arrival action of a shower's coin carries the caller's action as well.
    using Arrival = engine::InlineFunction<void(), 128>;

    float tweenTimer = 0;
    float tweenDuration = 0;
    engine::Vector3 startPos{0, 0, 0};
    engine::Vector3 midPos{0, 0, 0};
    engine::Ref<engine::Transform> targetTrans;
    int32_t index = 0;
    engine::Ref<engine::Image> image;
    Arrival onComplete;
    // The speed factor; −1 makes it index × 0.1 + 1.
    float accelerate = 0;

    void OnCreate() override;
    void OnFrame() override;

    // Sends the coin. A flight time of 0 or less arrives in the coin's first frame.
    void Move(int32_t index, const engine::Vector3& startPos, const engine::Vector3& midPos,
              engine::Transform& targetTrans, float accelerate, Arrival onComplete = nullptr,
              float tweenDuration = 1);
    bool IsFlying() const { return flying_; }

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("tweenTimer", &CoinTween::tweenTimer);
        t.Field("tweenDuration", &CoinTween::tweenDuration);
        t.Field("index", &CoinTween::index);
        t.Field("accelerate", &CoinTween::accelerate);
    }

  private:
    float Speed() const;
    void Arrive();

    bool flying_ = false;
    engine::Vector3 lastEnd_{0, 0, 0};
};

}  // namespace game
