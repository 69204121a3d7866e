#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

enum class AvatarIKGoal { LeftHand, RightHand };

// Plays an animator controller on its object and the objects below it. Every frame, in the
// Animate stage (see AnimationSystem):
//  1. a set trigger takes the first transition it matches (the trigger is then used up);
//  2. the current state's clip advances by the scaled frame time × `speed` × the state's speed,
//     wrapping a looping clip and leaving a finished one for the default state;
//  3. the curves are sampled and the boolean keys passed this frame applied;
//  4. the events passed this frame fire, each once, in time order, even when the frame jumped
//     past them; a handler that throws is logged and the others still run;
//  5. with `ikPass`, every running behaviour of the object gets OnIK(0), then each hand with a
//     positive goal weight is placed by the two-bone solver at the goal blended with the animated
//     hand position by the weight (0: as animated, 1: on the goal).
// The solver's turn of the arm bones lasts one frame: it is undone before the next sampling, so
// the weight always blends against the animated pose.
// Enabling the animator starts its default state afresh with no trigger set.
class Animator : public Behaviour {
  public:
    std::string controller;  // file name in the AnimationLibrary, without ".controller.json"
    float speed = 1;
    bool ikPass = false;
    // Arm chains for the IK goals, as paths below this object ("Body/ArmL/ForearmL/HandL").
    std::string leftUpperArm, leftLowerArm, leftHand;
    std::string rightUpperArm, rightLowerArm, rightHand;

    // Plays a controller built in code instead of the named one.
    void SetController(std::shared_ptr<const AnimatorController> runtime);
    const AnimatorController* runtimeController() const { return runtime_.get(); }

    // Unknown names are logged once per animator and otherwise ignored.
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;
    // Switches to the state now, from its start.
    void Play(std::string_view state);

    // The current state's name ("" without a controller), and how far into its clip it is.
    const std::string& currentState() const;
    bool IsInState(std::string_view state) const { return !state.empty() && currentState() == state; }
    float stateTime() const { return time_; }
    // Fraction of the clip played (0 for a state without motion).
    float normalizedTime() const;

    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    // Clamped to 0..1. Goals keep their values until changed.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].weight; }

    // One frame of `dt` scaled seconds; the animation subsystem calls it.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("controller", &Animator::controller);
        t.Field("speed", &Animator::speed);
        t.Field("ikPass", &Animator::ikPass);
        t.Field("leftUpperArm", &Animator::leftUpperArm);
        t.Field("leftLowerArm", &Animator::leftLowerArm);
        t.Field("leftHand", &Animator::leftHand);
        t.Field("rightUpperArm", &Animator::rightUpperArm);
        t.Field("rightLowerArm", &Animator::rightLowerArm);
        t.Field("rightHand", &Animator::rightHand);
    }

  private:
    struct Goal {
        Vector3 position{0, 0, 0};
        float weight = 0;
    };
    // A stretch of one clip passed this frame; `from` itself counts only when the state was just entered.
    struct Window {
        const AnimationClip* clip;
        float from, to;
        bool includeFrom;
        bool Contains(float t) const { return (includeFrom ? t >= from : t > from) && t <= to; }
    };
    struct SavedBone {
        Ref<Transform> bone;
        Quaternion local;
    };

    struct Receiver {
        const TypeInfo* type;
        const MethodInfo* method;  // nullptr: the type has no such method
    };
    struct KnownReceiver {
        const std::type_info* type;
        std::string function;
        Receiver receiver;
    };

    static size_t Index(AvatarIKGoal goal) { return goal == AvatarIKGoal::LeftHand ? 0 : 1; }
    // Loads the named controller when the name changed; failures are logged once.
    void Bind();
    void Enter(int state);
    void TakeTransition();
    void AdvanceTime(float dt);
    void Sample();
    // What the curve animates: this transform, or the one its path leads to (nullptr: none).
    Transform* CurveTransform(const AnimationCurve& curve);
    // Looks the curves of `clip` up again unless they were looked up with the same names and tree.
    void ResolveTargets(const std::shared_ptr<const AnimationClip>& clip);
    void ApplyKeys();
    void FireEvents();
    // The registered type of the behaviour and its event method `function`.
    Receiver ReceiverOf(const Behaviour& behaviour, const std::string& function);
    void RunIK();
    void SolveArm(AvatarIKGoal goal, const std::string& upperPath, const std::string& lowerPath,
                  const std::string& handPath);
    void RestorePose();
    void WarnOnce(const std::string& text);

    std::shared_ptr<const AnimatorController> runtime_;
    std::string boundName_;
    bool bound_ = false;
    bool setInCode_ = false;
    int state_ = -1;
    float time_ = 0;
    bool fresh_ = false;  // the state was entered and its start not yet passed
    std::vector<bool> triggers_;
    std::vector<Window> windows_;
    std::array<Goal, 2> goals_{};
    std::vector<SavedBone> saved_;
    std::vector<std::string> warned_;
    std::vector<KnownReceiver> receivers_;
    struct CurveTarget {
        Transform* transform;  // nullptr: the path leads nowhere
        std::size_t nextKey;   // AnimationCurve::Sample's note
    };
    // One per curve of the sampled clip, looked up when this transform's path version was
    // `targetsVersion_`. The clip is held so that its address cannot come back as another clip's.
    std::shared_ptr<const AnimationClip> targetsClip_;
    uint32_t targetsVersion_ = 0;
    std::vector<CurveTarget> targets_;
};

}  // namespace engine
