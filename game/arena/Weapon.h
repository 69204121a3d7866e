#pragma once
#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// The base of the player's tap weapons. Enabling one turns it to startV3 and attacks: a melee
// weapon swings to endV3; a thrown one spins (RangedWeapon). A trigger entry on the character pays.
class Weapon : public BaseBehaviour {
  public:
    engine::Vector3 startV3{0, 0, 0};
    engine::Vector3 endV3{0, 0, 0};
    engine::Vector3 offset{0, 0, 0};
    float WeaponMoney = 0;
    engine::Tween swingTween;
    engine::Quaternion StarP{1, 0, 0, 0};

    void OnEnable() override;
    void OnDisable() override {}
    virtual void Attack();
    void OnTriggerEnter(engine::Collider& other) override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("startV3", &Weapon::startV3);
        t.Field("endV3", &Weapon::endV3);
        t.Field("offset", &Weapon::offset);
        t.Field("WeaponMoney", &Weapon::WeaponMoney);
    }
};

// A melee tap weapon: its swing pays at most once, and its first contact of any kind ends it.
class CloseInWeapon : public Weapon {
  public:
    void OnFrame() override;
    void Attack() override { Weapon::Attack(); }
    void OnTriggerEnter(engine::Collider& other) override;
};

// A thrown tap weapon: flies with its rigid body, spins, and hangs on the character when it hits.
class RangedWeapon : public Weapon {
  public:
    // A throw that has hit nothing after this long is hidden: it is far out of sight by then, and
    // misses must not pile up as clones flying on for ever.
    static constexpr float kMissLifetime = 6;

    void OnEnable() override;
    void Attack() override {}
    void OnTriggerEnter(engine::Collider&) override {}
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    bool struck_ = false;
    engine::Task HideIfMissed();
};

// The spin of a thrown weapon, on a child of it.
class WeaponRotate : public BaseBehaviour {
  public:
    float speed = 800;

    void BeginRotate(const engine::Vector3& euler);
    void StopRotate();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("speed", &WeaponRotate::speed);
    }

  private:
    float duration_ = 0.1f;
    engine::Tween spinTween_;
};

}  // namespace game
