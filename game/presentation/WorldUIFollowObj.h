#pragma once
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

namespace engine {
class Canvas;
}

namespace game {

// A world-space card that stays at its anchor and faces the way the main camera looks.
class WorldUIFollowObj : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> UI;
    engine::Ref<engine::Transform> UIPos;

    void OnStart() override;
    void OnFixedStep() override { Show(); }
    void Show();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("UI", &WorldUIFollowObj::UI);
        t.Field("UIPos", &WorldUIFollowObj::UIPos);
        t.Field("worldCanvas", &WorldUIFollowObj::worldCanvas);
        t.Method("Show", &WorldUIFollowObj::Show);
    }

  private:
    engine::Ref<engine::Transform> camTrans;
    engine::Ref<engine::Canvas> worldCanvas;  // not read
};

}  // namespace game
