#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/InlineFunction.h"

// The game's own constant-rate tweens: one driver per animated property, added to the animated
// object on first use and kept there. No easing, delays or loops; the engine's tweens do those.
namespace game::tiv {

// Kept inside the driver, so starting a tween with a completion action never allocates.
using TivAction = engine::InlineFunction<void()>;

// Runs while tweenDuration, the time still to run, is above zero; a new driver is idle.
class TivTweenDriverBase : public engine::Behaviour {
  public:
    // Replaces any earlier completion action.
    TivTweenDriverBase& OnComplete(TivAction completeAction);
    TivTweenDriverBase& ClearCompleteAction();
    bool IsRunning() const { return tweenDuration > 0; }

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("tweenDuration", &TivTweenDriverBase::tweenDuration);
    }

  protected:
    float tweenDuration = 0;

    void InvokeCompleteAction();
    // The scaled length of the last frame.
    float DeltaTime() const;
    // Counts a frame of `dt` off the remaining time; true when the tween has just run out.
    bool CountDown(float dt) {
        tweenDuration -= dt;
        return tweenDuration <= 0;
    }

  private:
    TivAction _onComplete;
};

}  // namespace game::tiv
