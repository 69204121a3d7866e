#pragma once
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// Developer keys (with --dev only): Q drops a falling-money object from the money icon to this
// object, G adds 22222222 money; any collision of this object writes "111" to the log.
class TestDemo : public BaseBehaviour {
  public:
    static constexpr float kAddedMoney = 22222222;
    static constexpr float kDropSeconds = 10;

    void OnFrame() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("UIMoneyicon", &TestDemo::UIMoneyicon);
    }

  private:
    engine::Ref<engine::Transform> UIMoneyicon;
};

}  // namespace game
