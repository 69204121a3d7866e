#pragma once
#include "engine/core/Object.h"
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

// Places the hands of an animated character on two follow objects during its animator's
// inverse-kinematics pass (the animator needs `ikPass` on).
class IK : public BaseBehaviour {
  public:
    float weight = 1;
    engine::Ref<engine::Transform> leftHandFollowObj;
    engine::Ref<engine::Transform> rightHandFollowObj;
    engine::Ref<engine::Transform> Weapon;
    bool isIK = true;

    void OnCreate() override;
    void OnIK(int layer) override;
    bool GetHand() { return true; }

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("weight", &IK::weight);
        t.Field("leftHandFollowObj", &IK::leftHandFollowObj);
        t.Field("rightHandFollowObj", &IK::rightHandFollowObj);
        t.Field("Weapon", &IK::Weapon);
        t.Field("isIK", &IK::isIK);
    }

  protected:
    engine::Ref<engine::Animator> animator;
};

}  // namespace game
