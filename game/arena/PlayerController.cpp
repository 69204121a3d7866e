#include "game/arena/PlayerController.h"

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/HitReceiver.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/UiEvents.h"
#include "game/attacks/WeaponFactory.h"
#include "game/economy/CoinManager.h"
#include "game/framework/GameManager.h"
#include "game/presentation/DevToast.h"

namespace game {

RA_COMPONENT(PlayerController);

namespace {

// Puts the anchor on the hand and ties the hand to it: the anchor has no body of its own, so the
// hand hangs from a fixed point in the world.
void Pin(engine::ConfigurableJoint& anchor, engine::Rigidbody& hand) {
    anchor.transform().SetPosition(hand.transform().position());
    anchor.connectedBody = &hand;
}

}  // namespace

void PlayerController::OnStart() {
    Riglist.clear();
    for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>())
        Riglist.emplace_back(body);
    if (IsFixedBody) FixedBody();
}

void PlayerController::OnFrame() {
    DeveloperKeys();
    TapGate();
    MoodClock();
}

void PlayerController::DeveloperKeys() {
    engine::Engine& engine = scene().engine();
    if (!engine.developerMode()) return;
    const engine::Input& input = engine.input();
    if (input.GetKeyDown("q")) NormalFace();
    if (input.GetKeyDown("h")) {
        HappyFace();
        DevToast::Show("happy face");
    }
    if (input.GetKeyDown("s")) {
        SadFace();
        DevToast::Show("sad face");
    }
    if (input.GetKeyDown("w")) {
        LoosenBody();
        DevToast::Show("hands loosened");
    }
    if (input.GetKeyDown("c")) {
        ShowerOfCoins();
        DevToast::Show("a shower of 20 coins (100 money)");
    }
}

void PlayerController::ShowerOfCoins() {
    // From the middle of the body, where a player looks, rather than from the hands' bar.
    const engine::Transform* spine = transform().Find("Hips/Spine");
    CoinManager::instance->ShowCoinsFrom(spine ? *spine : transform(), 100);
}

void PlayerController::TapGate() {
    engine::Engine& engine = scene().engine();
    // Falls on below 0 while nobody taps, so the first tap is always taken.
    time -= engine.time().deltaTime;
    const engine::Input& input = engine.input();
    if (input.touchCount() == 0) return;
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase != engine::TouchPhase::Began || time > 0) return;
    if (engine.Get<engine::UiEvents>().IsPointerOverUI(touch.fingerId)) return;

    WeaponFactory::instance->Attack(GameManager::weapon);
    time = CDThrow;
    engine::Ray ray;
    engine::Vector3 point;
    engine::Collider* struck = nullptr;
    if (!WeaponFactory::PointerRay(ray) || !WeaponFactory::CastAtBody(ray, point, &struck)) return;
    engine::Rigidbody* body = struck ? struck->attachedRigidbody() : nullptr;
    engine::HitReceiver* receiver = body ? body->GetComponent<engine::HitReceiver>() : nullptr;
    if (!receiver) return;
    SadFace();
    receiver->Hit(unpin, ray.direction * force, point);
}

void PlayerController::MoodClock() {
    sadTime += scene().engine().time().deltaTime;
    if (faceType == FaceType::Sad && sadTime > maxSadTime) {
        faceType = FaceType::Normal;
        HappyFace();
    }
}

void PlayerController::FixedBody() {
    Pin(*cJointLeft, *rgLeftHand);
    Pin(*cJointRight, *rgRightHand);
}

void PlayerController::LoosenBody() {
    cJointLeft->connectedBody = nullptr;
    cJointRight->connectedBody = nullptr;
}

void PlayerController::SetShape(int index, float weight) {
    skinnedMesh->SetBlendShapeWeight(index, weight);
}

void PlayerController::NormalFace() {
    happyTweener.Kill();
    sadTweener.Kill();
    SetShape(kHappyShape, 0);
    SetShape(kSadShape, 0);
}

void PlayerController::SadFace() {
    NormalFace();
    // Bound to this behaviour, so a removed character takes its face tweens with it.
    sadTweener = engine::TweenFromTo(0.0f, sadValue, duration, [this](float v) { SetShape(kSadShape, v); });
    sadTweener.SetTarget(*this).OnComplete([this] {
        faceType = FaceType::Sad;
        sadTime = 0;
    });
}

void PlayerController::HappyFace() {
    const float from = skinnedMesh->GetBlendShapeWeight(kSadShape);
    // Not stored: a hit during the fade-out does not stop it.
    engine::TweenFromTo(from, 0.0f, sadToNormalDuration, [this](float v) { SetShape(kSadShape, v); })
        .SetTarget(*this)
        .OnComplete([this] {
            faceType = FaceType::Happy;
            happyTweener = engine::TweenFromTo(0.0f, happyValue, duration,
                                               [this](float v) { SetShape(kHappyShape, v); });
            happyTweener.SetTarget(*this);
        });
}

}  // namespace game
