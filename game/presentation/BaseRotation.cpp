/*
 * Spins the object in fixed steps and, on request, bobs it with two alternating tweens. OnStart
 * prepares both, the axis for the spin and the resting height for the bob.
 */
#include "game/presentation/BaseRotation.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"

namespace game {

void BaseRotation::OnStart() {
    switch (direction) {
        // The X spin runs about the negative x axis.
        case DirectionEnum::X:
            vDir = {-1, 0, 0};
            break;
        case DirectionEnum::Y:
            vDir = {0, 1, 0};
            break;
        case DirectionEnum::Z:
            vDir = {0, 0, 1};
            break;
    }
    // MoneyMove comes back to this height, so it must be called after the start.
    posY = transform().position().y;
}

void BaseRotation::OnFixedStep() {
    // Halts the spin only; a running bob goes on.
    if (stop) return;
    transform().Rotate(vDir, speed * scene().engine().time().fixedDeltaTime);
}

void BaseRotation::MoneyMove() {
    StartTask(Bob());
}

engine::Task BaseRotation::Bob() {
    for (;;) {
        engine::Tween up = engine::CurrentTweens().Move(transform(), engine::Axis::Y,
                                                        transform().position().y + offest, 0.9f);
        up.SetEase(engine::Ease::OutCubic);
        co_await engine::WaitForTween(up);
        // Returns to the fixed posY, so errors don't add up: from 2 with offest 0.5 it rises to
        // 2.5 and lands on 2, in 1.8 seconds.
        engine::Tween down = engine::CurrentTweens().Move(transform(), engine::Axis::Y, posY, 0.9f);
        down.SetEase(engine::Ease::InCubic);
        co_await engine::WaitForTween(down);
    }
}

RA_COMPONENT(BaseRotation);

}  // namespace game
