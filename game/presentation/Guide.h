#pragma once
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "game/framework/SingletonManager.h"

namespace game {

// A pointer on the ground one unit from the player towards `target`, turned along that way; it
// shrinks away while the player is within `distance` of the target. Idle while `target` is empty.
class Guide : public SingletonManager<Guide> {
  public:
    engine::Ref<engine::Transform> target;
    float distance = 3;

    void OnLateFrame() override;
    // Points at `trans` and grows the pointer to full size.
    void ShowGuid(engine::Ref<engine::Transform> trans);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("target", &Guide::target);
        t.Field("distance", &Guide::distance);
        t.Field("player", &Guide::player);
        t.Field("scaleTime", &Guide::scaleTime);
    }

  private:
    engine::Ref<engine::Transform> player;
    float scaleTime = 0.5f;
};

}  // namespace game
