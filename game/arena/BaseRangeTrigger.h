#pragma once
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace engine {
class BoxCollider;
class ParticleSystem;
}  // namespace engine

namespace game {

// On a worker's thrown weapon: a trigger entry on the character pays, sticks the weapon in the
// struck part and hides it 0.7 s later.
class BaseRangeTrigger : public BaseBehaviour {
  public:
    engine::Ref<engine::BoxCollider> boxCollider;
    float money = 0;
    std::string name;  // the weapon's kind; "AIRevolver" adds a blood effect

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    engine::Task DelayHide(engine::ParticleSystem* effect);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("money", &BaseRangeTrigger::money);
        t.Field("name", &BaseRangeTrigger::name);
    }
};

}  // namespace game
