#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Reflect.h"
#include "game/framework/EnumProcess.h"

namespace game {

// Starts the Showcase scene: on its first frame (once every phase has registered at its start) it
// enters `phase` and activates `cursor`, which put itself away at creation.
class ShowcaseDirector : public engine::Behaviour {
  public:
    EnumProcess phase = EnumProcess::None;
    engine::Ref<engine::GameObject> cursor;

    void OnFrame() override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("phase", &ShowcaseDirector::phase);
        t.Field("cursor", &ShowcaseDirector::cursor);
    }

  private:
    bool begun_ = false;
};

}  // namespace game
