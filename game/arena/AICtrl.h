#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class Animator;
class BoxCollider;
class ParticleSystem;
}  // namespace engine

namespace game {

class BaseTrigger;
class BaseRangeTrigger;

// The attack clock every worker shares: the first attack on the worker's second frame, then one
// every IntervalTime seconds plus one to two frames. Attack fires the "Attack" animation trigger.
class AICtrl : public BaseBehaviour {
  public:
    engine::Ref<engine::Animator> animator;
    float time = 0;
    bool once = false;

    void OnStart() override;
    void OnFrame() override;
    virtual void Attack();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("time", &AICtrl::time);
    }
};

// A melee worker: each attack arms the weapon's collider; its first collision pays and disarms it.
class AIBaseballBit : public AICtrl {
  public:
    engine::Ref<BaseTrigger> baseTrigger;
    engine::Ref<engine::BoxCollider> boxCollider;

    void OnStart() override;
    void Attack() override;
};

// A shuriken worker: each attack makes the weapon's collider solid; the attack clip carries the
// weapon to the body and re-arms the collider.
class AIShuriken : public AICtrl {
  public:
    engine::Ref<BaseTrigger> baseTrigger;
    engine::Ref<engine::BoxCollider> boxCollider;

    void OnStart() override;
    void Attack() override;
};

// A thrower: the attack clip's events bring the weapon back to the hand (StartEvent) and throw it
// at one of the character's first three target points in 0.2 s (ThrowEvent).
class AIBaseRange : public AICtrl {
  public:
    engine::Ref<BaseRangeTrigger> baseTrigger;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::Transform> weapon;
    engine::Ref<engine::Transform> ParentWeapom;
    engine::Vector3 StartV{0, 0, 0};
    engine::Quaternion V{1, 0, 0, 0};

    void OnStart() override;
    void Attack() override;
    void StartEvent();
    void ProductEvent() {}
    void ThrowEvent();
    engine::Task DelayHide(engine::ParticleSystem* effect);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        AICtrl::Reflect(t);
        t.Method("StartEvent", &AIBaseRange::StartEvent);
        t.Method("ProductEvent", &AIBaseRange::ProductEvent);
        t.Method("ThrowEvent", &AIBaseRange::ThrowEvent);
    }
};

// A singleton marker of the workers' side; it has no state.
class AIControl : public SingletonManager<AIControl> {};

}  // namespace game
