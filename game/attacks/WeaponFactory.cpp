/*
 * Turns an attack with a given weapon type into a pooled object placed or launched by the pointer
 * ray. Attack chooses between a throw, a melee weapon set on the body and a revolver shot. A throw
 * needs only a main camera, while the other two also need the ray to meet the body and otherwise
 * do nothing. Thrown and melee objects then handle their own hits in their Weapon component,
 * whereas the revolver is played out here as a chain of delays and tweens.
 */
#include "game/attacks/WeaponFactory.h"

#include <cstdio>
#include <cstdlib>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/arena/HitEffects.h"
#include "game/arena/Weapon.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"

namespace game {

void WeaponFactory::Attack(WeaponType weapon) {
    switch (weapon) {
        case WeaponType::Ball:
            DoThrow(NameCode::PoolBall);
            break;
        case WeaponType::Knife:
            DoThrow(NameCode::PoolKnife);
            break;
        case WeaponType::BaseballBit:
            HitBossWithCloseInWeapon(NameCode::PoolBaseballBit);
            break;
        case WeaponType::Shuriken:
            DoThrow(NameCode::PoolShuriken);
            break;
        case WeaponType::ShurikenBig:
            DoThrow(NameCode::PoolShurikenBig);
            break;
        case WeaponType::Axe:
            HitBossWithCloseInWeapon(NameCode::PoolAxe);
            break;
        case WeaponType::Grenade:
            DoThrow(NameCode::PoolGrenade);
            break;
        case WeaponType::Revolver:
            Revolver(NameCode::PoolRevolver);
            break;
        case WeaponType::Cleaver:
            DoThrow(NameCode::PoolCleaver);
            break;
        default:
            break;  // Bomb, Plunger, Dart, Hatchet and anything else: no attack
    }
}

// On false the ray is left as it was, so callers must test the result before using it.
bool WeaponFactory::PointerRay(engine::Ray& ray) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    ray = camera->ScreenPointToRay(engine::Engine::Current().input().mousePosition());
    return true;
}

// Writes point and collider only on a hit; callers that need just the point can leave the collider
// out.
bool WeaponFactory::CastAtBody(const engine::Ray& ray, engine::Vector3& point, engine::Collider** collider) {
    const uint32_t mask = engine::Engine::Current().scene().layers().GetMask({NameCode::Ragdoll});
    const auto hit = engine::Physics::Raycast(ray, 100.0f, mask);
    if (!hit) return false;
    point = hit->point;
    if (collider) *collider = hit->collider.get();
    return true;
}

void WeaponFactory::DoThrow(std::string_view weaponName) {
    engine::Ray ray;
    if (!PointerRay(ray)) return;
    engine::GameObject& clone = LPoolManager::Release(weaponName, ray.origin);
    // Activation comes before the velocity: RangedWeapon::OnEnable makes the body non-kinematic,
    // so that it can carry the speed set below.
    clone.SetActive(true);
    // A clone without a Weapon leaves money at the value of the attack before.
    if (auto* weapon = clone.GetComponent<Weapon>()) money = weapon->WeaponMoney;
    if (auto* body = clone.GetComponent<engine::Rigidbody>()) body->SetVelocity(ray.direction * Speed);
}

void WeaponFactory::HitBossWithCloseInWeapon(std::string_view weaponName) {
    engine::Ray ray;
    engine::Vector3 point;
    if (!PointerRay(ray) || !CastAtBody(ray, point)) return;
    engine::GameObject& clone = LPoolManager::Release(weaponName, point);
    Weapon* weapon = clone.GetComponent<Weapon>();
    if (!weapon) throw engine::MissingReferenceError("melee weapon " + clone.Path() + " has no Weapon");
    money = weapon->WeaponMoney;
    // Shifts the weapon so that the spot lying at offset from its origin lands on the struck
    // point: point (1, 2, 3) with offset (0, 0.5, 0) gives (1, 1.5, 3).
    clone.transform().SetPosition(point - weapon->offset);
}

// Timeline from the tap: the gun waits 0.4 seconds and turns by 60 degrees in 0.1, then the bullet
// leaves at 0.5 and is hidden at 0.7, while the gun turns back and is hidden at 0.9.
void WeaponFactory::Revolver(std::string_view weaponName) {
    engine::Ray ray;
    engine::Vector3 target;
    if (!PointerRay(ray) || !CastAtBody(ray, target)) return;
    engine::GameObject& gun = LPoolManager::Release(weaponName);
    if (auto* weapon = gun.GetComponent<Weapon>()) money = weapon->WeaponMoney;
    // The barrel runs along the gun's negative x axis: point it at the target.
    engine::Transform& pose = gun.transform();
    // The vector runs from the target to the gun, so positive x faces away from the target. With
    // the gun at the origin and the target at (0, 0, 5), positive x turns to negative z and the
    // barrel to positive z.
    pose.SetRotation(engine::FromToRotation(engine::vec3::right, pose.position() - target));

    // Callbacks keep small captures; the factory is reached through its instance.
    engine::Ref<engine::Transform> gunRef = &pose;
    TweenForDelay(0.4f, [gunRef, target] {
        if (!gunRef) return;
        // Taken before the turn and captured by the next callback, so the gun can go back to the
        // same angles afterwards.
        const engine::Vector3 v = GetInspectorRotationValueMethod(*gunRef);
        engine::Log::Info("revolver " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
                          std::to_string(v.z));
        engine::TweenLocalRotate(*gunRef, {v.x, v.y, v.z - 60}, 0.1f).OnComplete([gunRef, target, v] {
            if (!gunRef) return;
            engine::GameObject& bullet = LPoolManager::Release(NameCode::PoolBall);
            engine::Ref<engine::GameObject> bulletRef = &bullet;
            engine::TweenMove(bullet.transform(), target, 0.2f).OnComplete([bulletRef] {
                if (bulletRef) bulletRef->SetActive(false);
            });
            // The flash appears at the gun's second child, so the order of the gun's children
            // matters.
            engine::GameObject& flash =
                LPoolManager::Release("BulletFatExplosionFire", gunRef->GetChild(1).position());
            WeaponFactory& factory = *instance;
            // The wait runs on the factory and not on the gun, because the gun is deactivated
            // about when the wait ends.
            factory.StartTask(factory.DelayHide(flash.GetComponent<engine::ParticleSystem>()));
            engine::TweenLocalRotate(*gunRef, v, 0.4f).OnComplete([gunRef] {
                if (gunRef) gunRef->gameObject().SetActive(false);
            });
        });
    });
}

engine::Vector3 WeaponFactory::GetInspectorRotationValueMethod(const engine::Transform& transform) {
    const engine::Vector3 euler = transform.localEulerAngles();
    engine::Vector3 rounded;
    for (int i = 0; i < 3; ++i) {
        // Through text with one decimal and back, as the values are shown and read.
        char text[32];
        // For example 12.34 becomes 12.3, and 359.96 becomes 360.0 rather than wrapping to 0.
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(euler[i]));
        rounded[i] = std::strtof(text, nullptr);
    }
    return rounded;
}

engine::Task WeaponFactory::DelayHide(engine::ParticleSystem* effect) {
    return HideEffectAfter(effect, 0.4f);
}

RA_COMPONENT(WeaponFactory);

}  // namespace game
