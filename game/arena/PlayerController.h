#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/arena/FaceType.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class ConfigurableJoint;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace game {

// The ragdoll character: hangs by its hands, shows its mood with two face blend shapes (0 happy,
// 1 sad, weights 0..100), turns sad on every hit and smiles again when left alone, and holds the
// points thrown weapons fly to. Its frame handler also hosts the player's tap gate.
class PlayerController : public SingletonManager<PlayerController> {
  public:
    std::vector<engine::Ref<engine::Transform>> Pointlist;
    std::vector<engine::Ref<engine::Rigidbody>> Riglist;
    float unpin = 10;
    float force = 10;
    engine::Ref<engine::ConfigurableJoint> cJointLeft;
    engine::Ref<engine::ConfigurableJoint> cJointRight;
    engine::Ref<engine::Rigidbody> rgLeftHand;
    engine::Ref<engine::Rigidbody> rgRightHand;
    bool IsFixedBody = true;
    float clickInterival = 0.3f;
    engine::Ref<engine::Transform> Target;
    float CDThrow = 0;
    FaceType faceType = FaceType::Normal;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMesh;
    float happyValue = 100;
    float sadValue = 100;
    float duration = 1;
    float maxSadTime = 3;
    float sadTime = 0;
    float sadToNormalDuration = 0;
    engine::Tween normalTweener;
    engine::Tween happyTweener;
    engine::Tween sadTweener;

    void OnStart() override;
    void OnFrame() override;

    // Pins each hand where it is now to its anchor joint.
    void FixedBody();
    // Lets go of both hands.
    void LoosenBody();
    // Stops the stored face tweens and clears both shapes; the mood stays as it was.
    void NormalFace();
    // Fades the sad shape in from nothing; the mood becomes Sad once that fade completes.
    void SadFace();
    // Fades the sad shape out, then the mood becomes Happy and the happy shape fades in.
    void HappyFace();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("Pointlist", &PlayerController::Pointlist);
        t.Field("Riglist", &PlayerController::Riglist);
        t.Field("unpin", &PlayerController::unpin);
        t.Field("force", &PlayerController::force);
        t.Field("cJointLeft", &PlayerController::cJointLeft);
        t.Field("cJointRight", &PlayerController::cJointRight);
        t.Field("rgLeftHand", &PlayerController::rgLeftHand);
        t.Field("rgRightHand", &PlayerController::rgRightHand);
        t.Field("IsFixedBody", &PlayerController::IsFixedBody);
        t.Field("clickInterival", &PlayerController::clickInterival);
        t.Field("Target", &PlayerController::Target);
        // Shown in state dumps; the scene has no reason to set it.
        t.Field("time", &PlayerController::time);
        t.Field("CDThrow", &PlayerController::CDThrow);
        t.Field("faceType", &PlayerController::faceType);
        t.Field("skinnedMesh", &PlayerController::skinnedMesh);
        t.Field("happyValue", &PlayerController::happyValue);
        t.Field("sadValue", &PlayerController::sadValue);
        t.Field("duration", &PlayerController::duration);
        t.Field("maxSadTime", &PlayerController::maxSadTime);
        t.Field("sadTime", &PlayerController::sadTime);
        t.Field("sadToNormalDuration", &PlayerController::sadToNormalDuration);
        t.Method("FixedBody", &PlayerController::FixedBody);
        t.Method("LoosenBody", &PlayerController::LoosenBody);
        t.Method("NormalFace", &PlayerController::NormalFace);
        t.Method("SadFace", &PlayerController::SadFace);
        t.Method("HappyFace", &PlayerController::HappyFace);
    }

  private:
    static constexpr int kHappyShape = 0;
    static constexpr int kSadShape = 1;

    // Seconds of tap cooldown left.
    float time = 0;

    void DeveloperKeys();
    // Developer key C: twenty coins worth 100 from the character to the money counter.
    void ShowerOfCoins();
    // The player's tap: cooldown, weapon attack and the knock on the struck body part.
    void TapGate();
    void MoodClock();
    void SetShape(int index, float weight);
};

}  // namespace game
