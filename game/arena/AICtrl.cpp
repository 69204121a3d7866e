/*
 * Runs the workers' attack clock and arms their weapons. The base class counts down each frame and
 * calls the virtual Attack, so a weapon kind sets its collider first and then lets the base fire
 * the animation trigger. For throwers, the reflected StartEvent and ThrowEvent move the weapon
 * between its home parent and a point on the character. OnStart must run before Attack, since it
 * looks up the animator and collider used there.
 */
#include "game/arena/AICtrl.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/arena/BaseRangeTrigger.h"
#include "game/arena/BaseTrigger.h"
#include "game/arena/HitEffects.h"
#include "game/arena/PlayerController.h"
#include "game/framework/GameManager.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"
#include "game/presentation/DevToast.h"

namespace game {

namespace {
// Turns a missing component into an error naming the worker's path, so a badly built worker fails
// at start, not at its first attack.
template <class T>
T& Required(engine::Component& owner, T* found, const char* what) {
    if (!found)
        throw engine::MissingReferenceError("worker " + owner.gameObject().Path() + " has no " + what);
    return *found;
}
}  // namespace

void AICtrl::OnStart() {
    time = 0;
    animator = GetComponent<engine::Animator>();
}

void AICtrl::OnFrame() {
    engine::Engine& engine = engine::Engine::Current();
    if (engine.developerMode() && engine.input().GetKeyDown("l")) {
        // The key press leaves the countdown alone, so the regular attack still comes when it was
        // due.
        Attack();
        DevToast::Show("every worker attacks");  // each worker says it; the last one stays
    }
    // Zero still counts as waiting: with an interval of 1 s and 0.5 s frames, time goes 1, 0.5, 0,
    // -0.5, and the next attack comes on the fourth frame.
    if (time >= 0) {
        time -= engine.time().deltaTime;
        return;
    }
    time = GameManager::instance->IntervalTime;
    Attack();
}

void AICtrl::Attack() {
    animator->SetTrigger(NameCode::AAttack);
}

void AIBaseballBit::OnStart() {
    AICtrl::OnStart();
    baseTrigger = gameObject().GetComponentInChildren<BaseTrigger>();
    boxCollider = Required(*this, baseTrigger->GetComponent<engine::BoxCollider>(), "weapon collider");
    // Disarmed until the first attack: BaseTrigger pays only while this collider is enabled.
    boxCollider->SetEnabled(false);
}

void AIBaseballBit::Attack() {
    boxCollider->SetEnabled(true);
    AICtrl::Attack();
}

void AIShuriken::OnStart() {
    AICtrl::OnStart();
    baseTrigger = gameObject().GetComponentInChildren<BaseTrigger>();
    boxCollider = Required(*this, baseTrigger->GetComponent<engine::BoxCollider>(), "weapon collider");
    boxCollider->isTrigger = true;
}

void AIShuriken::Attack() {
    boxCollider->isTrigger = false;
    AICtrl::Attack();
    engine::Log::Info("子类");
}

void AIBaseRange::OnStart() {
    AICtrl::OnStart();
    baseTrigger = gameObject().GetComponentInChildren<BaseRangeTrigger>();
    weapon = &baseTrigger->transform();
    StartV = weapon->position();
    V = weapon->localRotation();
    // Remembered because ThrowEvent hangs the weapon under a target point; StartEvent needs this
    // to bring it back.
    ParentWeapom = weapon->parent();
    boxCollider = baseTrigger->boxCollider;
}

void AIBaseRange::Attack() {
    boxCollider->isTrigger = true;
    AICtrl::Attack();
}

void AIBaseRange::StartEvent() {
    engine::Transform& thrown = *weapon;
    thrown.SetParent(ParentWeapom.get(), true);
    thrown.SetPosition(ParentWeapom->position());
    thrown.SetRotation(V);
    // A bullet stays hidden until it is fired.
    if (thrown.gameObject().name != NameCode::PoolBall) thrown.gameObject().SetActive(true);
}

void AIBaseRange::ThrowEvent() {
    engine::Transform& thrown = *weapon;
    engine::GameObject& object = thrown.gameObject();
    if (object.name == NameCode::PoolBall) object.SetActive(true);
    SetTrail(object, true);
    boxCollider->SetEnabled(true);
    object.SetActive(true);

    engine::Engine& engine = engine::Engine::Current();
    const int index = engine.random().Range(0, 3);
    // The index is 0, 1 or 2, and at() throws if Pointlist is too short for it.
    engine::Transform& target = *PlayerController::instance->Pointlist.at(static_cast<size_t>(index));
    thrown.SetParent(&target, true);
    const float turn = 30.0f * engine.time().deltaTime;
    thrown.SetRotation(thrown.rotation() * glm::angleAxis(turn * engine::kDeg2Rad, engine::vec3::up));
    if (object.name == NameCode::PoolBall) {
        engine::GameObject& flash =
            LPoolManager::Release("BulletFatExplosionFire", transform().GetChild(3).position());
        StartTask(DelayHide(flash.GetComponent<engine::ParticleSystem>()));
    }
    // Either object may be gone when the tween completes, so the callback holds Refs and tests
    // both.
    engine::Ref<engine::Transform> flying = &thrown;
    engine::Ref<engine::Transform> point = &target;
    // The tween aims at where the point is now; the point may move during the flight, so
    // completion snaps the weapon to its current position.
    engine::TweenMove(thrown, target.position(), 0.2f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([flying, point] {
            if (!flying || !point) return;
            flying->SetPosition(point->position());
            SetTrail(flying->gameObject(), false);
        });
}

engine::Task AIBaseRange::DelayHide(engine::ParticleSystem* effect) {
    return HideEffectAfter(effect, 0.4f);
}

RA_COMPONENT(AIBaseballBit);
RA_COMPONENT(AIShuriken);
RA_COMPONENT(AIBaseRange);
RA_COMPONENT(AIControl);

}  // namespace game
