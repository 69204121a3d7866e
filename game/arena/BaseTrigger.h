#pragma once
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace engine {
class BoxCollider;
}

namespace game {

// On a worker's swung weapon: the first collision of an armed swing pays, once.
class BaseTrigger : public BaseBehaviour {
  public:
    engine::Ref<engine::BoxCollider> boxCollider;
    float money = 0;

    void OnCreate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("money", &BaseTrigger::money);
    }
};

}  // namespace game
