#include "game/presentation/TapToStart.h"

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"

namespace game {

void TapToStart::OnStart() {
    StartTask(Hand());
}

engine::Task TapToStart::Hand() {
    // One task swinging for good rather than a new task per swing: the same moves, no frame to allocate.
    for (;;) {
        co_await engine::WaitForTween(engine::TweenLocalMove(transform(), engine::Axis::X, -122, 0.45f));
        co_await engine::WaitForTween(engine::TweenLocalMove(transform(), engine::Axis::X, 138, 0.45f));
    }
}

void TapToStart::OnFrame() {
    if (!scene().engine().input().GetMouseButtonDown(0)) return;
    engine::Transform* overlay = transform().parent();
    if (!overlay)
        throw engine::MissingReferenceError(gameObject().Path() + " has no overlay above it to hide");
    overlay->gameObject().SetActive(false);
}

RA_COMPONENT(TapToStart);

}  // namespace game
