#pragma once
#include <string_view>

#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "game/framework/SingletonManager.h"
#include "game/framework/WeaponType.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

// Turns a tap into an attack with the current weapon: a throw from the camera along the pointer
// ray, a melee swing placed on the struck point of the body, or a revolver shot.
class WeaponFactory : public SingletonManager<WeaponFactory> {
  public:
    engine::Vector3 offse{0, 0, 0};
    float Speed = 0;
    float money = 0;

    void OnStart() override { money = 10; }

    void Attack(WeaponType weapon);
    void DoThrow(std::string_view weaponName);
    void HitBossWithCloseInWeapon(std::string_view weaponName);
    void Revolver(std::string_view weaponName);
    // Local Euler angles in degrees (z, x, y order), each rounded to one decimal place.
    static engine::Vector3 GetInspectorRotationValueMethod(const engine::Transform& transform);
    engine::Task DelayHide(engine::ParticleSystem* effect);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("offse", &WeaponFactory::offse);
        t.Field("Speed", &WeaponFactory::Speed);
        t.Field("money", &WeaponFactory::money);
    }

    // The main camera's ray through the pointer; false without a main camera.
    static bool PointerRay(engine::Ray& ray);
    // The pointer ray cast at the body: at most 100 units, the "Ragdoll" layer only.
    static bool CastAtBody(const engine::Ray& ray, engine::Vector3& point,
                           engine::Collider** collider = nullptr);
};

}  // namespace game
