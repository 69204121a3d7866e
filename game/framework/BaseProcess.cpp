/*
 * Gives each game phase its default behaviour: registration at start, a per-frame update, and the
 * work done on entering and leaving. Entering and leaving report the same progression01 and
 * process name to analytics, so a completion can be matched with its start.
 */
#include "game/framework/BaseProcess.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Analytics.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/DataManager.h"
#include "game/framework/ProcessManager.h"
#include "game/presentation/MainCameraController.h"

namespace game {

void BaseProcess::OnStart() {
    // Without a ProcessManager the phase is silently left unregistered.
    if (ProcessManager::instance) ProcessManager::instance->RegisterProcess(processID, *this);
}

void BaseProcess::OnFrame() {
    // The argument is a constant 1, not elapsed seconds, so an override cannot use it as frame
    // time.
    OnUpdate(1);
}

void BaseProcess::EnterProcess(const std::any& /*param*/) {
    engine::Engine::Current().Get<engine::Analytics>().ProgressionEvent(engine::ProgressionStatus::Start,
                                                                        progression01, ToString(processID));
    for (const auto& object : showObjs) {
        if (!object) continue;
        engine::Ref<engine::GameObject> shown = object;
        // The first visit stores 1 and shows the object; later visits read 1 and show it again,
        // and any other stored value except -1 hides it. Objects with the same name in a scene
        // share one flag.
        DataManager::DoOnce(object->name, [shown](bool show) {
            if (shown) shown->SetActive(show);
        });
    }
    if (cameraFollowTarget) MainCameraController::instance->Follow(cameraFollowTarget->position());
}

void BaseProcess::LeaveProcess() {
    engine::Engine::Current().Get<engine::Analytics>().ProgressionEvent(
        engine::ProgressionStatus::Complete, progression01, ToString(processID), "", kCompleteScore);
}

void BaseProcess::OnUpdate(float /*deltaTime*/) {}

std::string BaseProcess::Description() const {
    return gameObject().Path() + " (" + TypeName() + ")";
}

RA_COMPONENT(BaseProcess);

}  // namespace game
