/*
 * Holds the completion action and frame time that the drivers share.
 */
#include "game/presentation/TivTweenDriverBase.h"

#include "engine/core/Engine.h"

namespace game::tiv {

TivTweenDriverBase& TivTweenDriverBase::OnComplete(TivAction completeAction) {
    _onComplete = std::move(completeAction);
    return *this;
}

TivTweenDriverBase& TivTweenDriverBase::ClearCompleteAction() {
    _onComplete.Reset();
    return *this;
}

void TivTweenDriverBase::InvokeCompleteAction() {
    // The action stays stored after the call, so a restart that did not clear it would run it
    // again.
    if (_onComplete) _onComplete();
}

float TivTweenDriverBase::DeltaTime() const {
    return scene().engine().time().deltaTime;
}

}  // namespace game::tiv
