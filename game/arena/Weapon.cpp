/*
 * Carries the tap weapons from being enabled to being hidden again: a melee weapon swings by a
 * tween and pays on a trigger entry, while a thrown one flies with its body and pays on a
 * collision. Enabling the object is what starts an attack, so the same instance can attack again,
 * and the code run on enabling restores the collider and flag that the last hit changed. A thrown
 * weapon ends either through its hit or through its miss timer, and struck_ tells the two apart.
 */
#include "game/arena/Weapon.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/arena/HitEffects.h"
#include "game/arena/PlayerController.h"
#include "game/framework/NameCode.h"
#include "game/settings/VibratorManager.h"

namespace game {

namespace {
engine::BoxCollider& ColliderOf(engine::Component& weapon) {
    auto* collider = weapon.GetComponent<engine::BoxCollider>();
    if (!collider)
        throw engine::MissingReferenceError("weapon " + weapon.gameObject().Path() + " has no box collider");
    return *collider;
}
}  // namespace

void Weapon::OnEnable() {
    // The swing tween starts from the current rotation, so the weapon is turned back before
    // Attack.
    transform().SetEulerAngles(startV3);
    Attack();
}

void Weapon::Attack() {
    // An older swing would go on turning the weapon and, once done, hide it in the middle of the
    // new one.
    if (swingTween.IsActive()) swingTween.Kill();
    engine::BoxCollider& collider = ColliderOf(*this);
    // A melee hit leaves the collider disabled and no longer a trigger, so both are set again for
    // this swing.
    collider.isTrigger = true;
    collider.SetEnabled(true);
    engine::Ref<engine::GameObject> weapon = &gameObject();
    engine::Ref<engine::BoxCollider> box = &collider;
    swingTween = engine::TweenRotate(transform(), endV3, 1.0f)
                     .SetEase(engine::Ease::OutElastic)
                     .OnComplete([weapon, box] {
                         if (weapon) weapon->SetActive(false);
                         if (box) box->isTrigger = true;
                     });
}

void Weapon::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer != NameCode::LayerRagdoll) return;
    VibratorManager::Trigger(0);
    // A trigger entry hands over only the other collider, so its point nearest to the weapon
    // serves as the place of the hit.
    PayHit(WeaponMoney, other.ClosestPoint(transform().position()));
    if (auto* body = other.GetComponent<engine::Rigidbody>()) body->SetVelocity({1, 1, 1});
}

void CloseInWeapon::OnFrame() {
    if (engine::Engine::Current().developerMode() && engine::Engine::Current().input().GetKeyDown("q"))
        Attack();
}

void CloseInWeapon::OnTriggerEnter(engine::Collider& other) {
    Weapon::OnTriggerEnter(other);
    // Once a swing was ever started (always, as enabling attacks), any contact ends the hit window.
    if (!(swingTween == engine::Tween{})) {
        engine::BoxCollider& collider = ColliderOf(*this);
        collider.isTrigger = false;
        collider.SetEnabled(false);
    }
}

void RangedWeapon::OnEnable() {
    if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = false;
    if (auto* spin = gameObject().GetComponentInChildren<WeaponRotate>()) spin->BeginRotate(startV3);
    ColliderOf(*this).SetEnabled(true);
    // A reused weapon still holds true from its last hit, and a miss would then not be hidden by
    // the timer.
    struck_ = false;
    // Bound to this behaviour: hiding the weapon (the hit's own hide included) ends the wait.
    StartTask(HideIfMissed());
}

engine::Task RangedWeapon::HideIfMissed() {
    co_await engine::WaitForSeconds{kMissLifetime};
    // A hit at second 5 hides the weapon at second 7 by its own delay; returning here at second 6
    // keeps it hanging until then.
    if (struck_) co_return;
    if (auto* spin = gameObject().GetComponentInChildren<WeaponRotate>()) spin->StopRotate();
    gameObject().SetActive(false);
}

void RangedWeapon::OnCollisionEnter(const engine::Collision& collision) {
    VibratorManager::Trigger(0);
    engine::Rigidbody* struck = collision.gameObject().GetComponent<engine::Rigidbody>();
    if (!struck) return;  // only something with a body pays
    struck_ = true;
    struck->SetVelocity({1, 1, 1});
    PayHit(WeaponMoney, collision.GetContact(0).point);
    if (auto* spin = gameObject().GetComponentInChildren<WeaponRotate>()) spin->StopRotate();
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    // Hang on the character's fixed bone.
    engine::Transform& root = PlayerController::instance->transform();
    // Found by position: the player's third child, then its second child, then the first, so
    // reordering that hierarchy changes where weapons hang.
    engine::Transform& bone = root.GetChild(2).GetChild(1).GetChild(0);
    transform().SetParent(&bone, true);
    transform().SetPosition(transform().position() + engine::Vector3(0, 0, -0.05f));
    engine::BoxCollider& collider = ColliderOf(*this);
    // Keeps the hanging weapon from striking again. OnEnable switches the collider back on, still
    // not a trigger, as OnCollisionEnter needs.
    collider.SetEnabled(false);
    collider.isTrigger = false;
    engine::Ref<engine::GameObject> weapon = &gameObject();
    TweenForDelay(2.0f, [weapon] {
        if (weapon) weapon->SetActive(false);
    });
}

// One loop takes duration_, 0.1 seconds, so the child makes ten loops a second until StopRotate or
// another BeginRotate kills the tween.
void WeaponRotate::BeginRotate(const engine::Vector3& euler) {
    if (spinTween_.IsActive()) spinTween_.Kill();
    spinTween_ = engine::TweenLocalRotate(transform(), euler, duration_, engine::RotateMode::Beyond360)
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1, engine::LoopType::Restart);
}

void WeaponRotate::StopRotate() {
    if (spinTween_.IsActive()) spinTween_.Kill();
}

RA_COMPONENT(CloseInWeapon);
RA_COMPONENT(RangedWeapon);
RA_COMPONENT(WeaponRotate);

}  // namespace game
