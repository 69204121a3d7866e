/*
 * Pulls the animated hands to the follow objects in each inverse-kinematics pass. OnCreate fetches
 * the animator and turns the pull on; OnIK then sets full weight and the goal positions, or zero
 * weight while isIK is false.
 */
#include "game/arena/IK.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

RA_COMPONENT(IK);

void IK::OnCreate() {
    animator = GetComponent<engine::Animator>();
    isIK = true;
}

void IK::OnIK(int /*layer*/) {
    using engine::AvatarIKGoal;
    engine::Animator* a = animator.get();
    if (!a || !isIK) {
        if (a) {
            // Zero weight gives the hands back to the animation instead of holding the last goal.
            a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
            a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
        }
        return;
    }
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    if (const engine::Transform* right = rightHandFollowObj.get())
        a->SetIKPosition(AvatarIKGoal::RightHand, right->position());
    if (const engine::Transform* left = leftHandFollowObj.get())
        a->SetIKPosition(AvatarIKGoal::LeftHand, left->position());
}

}  // namespace game
