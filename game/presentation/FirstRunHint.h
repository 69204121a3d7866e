#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Reflect.h"

namespace game {

// Shows a hint object to a new player until the first tap. The hint's name, scoped to the scene,
// is its once-flag: shown while the flag is absent or 1, and the first tap stores 0, so a player
// who quits before tapping sees it again and one who tapped never does.
class FirstRunHint : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> hint;

    void OnStart() override;
    void OnFrame() override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("hint", &FirstRunHint::hint);
    }

  private:
    bool waiting_ = false;  // the hint was shown and no tap has come yet
};

}  // namespace game
