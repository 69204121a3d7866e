#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"
#include "game/framework/EnumProcess.h"

namespace game {

// A game phase. It registers with the ProcessManager when first started; entering it reports a
// progression start to analytics, shows each of `showObjs` once (through DataManager::DoOnce under
// the object's name) and pans the main camera to `cameraFollowTarget` when that is set; leaving it
// reports a progression complete with score 200. OnUpdate(1) runs every frame from the phase itself,
// and once more from the switcher while it is current.
class BaseProcess : public engine::Behaviour {
  public:
    EnumProcess processID = EnumProcess::None;
    std::vector<engine::Ref<engine::GameObject>> showObjs;
    engine::Ref<engine::Transform> cameraFollowTarget;
    std::string progression01;

    static constexpr int kCompleteScore = 200;

    virtual void EnterProcess(const std::any& param);
    virtual void LeaveProcess();
    virtual void OnUpdate(float deltaTime);
    void SetProcessId(EnumProcess processId) { processID = processId; }

    // "<path> (<type>)", as the switcher's log names it.
    std::string Description() const;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("processID", &BaseProcess::processID);
        t.Field("showObjs", &BaseProcess::showObjs);
        t.Field("cameraFollowTarget", &BaseProcess::cameraFollowTarget);
        t.Field("progression01", &BaseProcess::progression01);
    }

  protected:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
