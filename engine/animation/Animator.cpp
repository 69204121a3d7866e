/*
 * Runs a state machine over animation clips and writes the result to transforms and components.
 * AdvanceTime records the stretches of clip passed in a frame as windows; Sample poses the object
 * at the final time only, while ApplyKeys and FireEvents go through the windows, so that nothing
 * passed on the way is lost. Arm solving comes last and saves the rotations it overwrites, which
 * the next Advance puts back first. Bind comes before work that needs the controller, because the
 * public name may change at any time.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <typeinfo>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// A frame crosses at most this many clip ends (a tiny looping clip and a long frame); the rest of
// such a frame is dropped rather than spinning.
constexpr int kMaxClipEndsPerFrame = 64;
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> runtime) {
    // Passing null hands control back to the named controller: with both flags false, the next
    // Bind loads it again.
    setInCode_ = runtime != nullptr;
    bound_ = false;
    runtime_ = std::move(runtime);
    state_ = -1;
    triggers_.assign(runtime_ ? runtime_->triggers.size() : 0, false);
    if (runtime_) Enter(runtime_->defaultState);
}

void Animator::Bind() {
    if (setInCode_ || (bound_ && boundName_ == controller)) return;
    // Noted before loading, so a name that fails is tried and logged once, not every frame, until
    // the name changes.
    bound_ = true;
    boundName_ = controller;
    runtime_.reset();
    state_ = -1;
    triggers_.clear();
    if (controller.empty()) return;
    try {
        runtime_ = AnimationLibrary::Controller(controller);
    } catch (const std::exception& e) {
        Log::Error("Animator on " + gameObject().Path() + ": " + e.what());
        return;
    }
    triggers_.assign(runtime_->triggers.size(), false);
    Enter(runtime_->defaultState);
}

void Animator::Enter(int state) {
    state_ = state;
    time_ = 0;
    // Lets the first window include its own start, so keys and events at time 0 count.
    fresh_ = true;
}

void Animator::WarnOnce(const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    Log::Warning("Animator on " + gameObject().Path() + ": " + text);
}

void Animator::SetTrigger(std::string_view trigger) {
    // Binding first matters when the controller name has just changed: a later Bind would load the
    // new controller and clear the trigger set here.
    Bind();
    const int index = runtime_ ? runtime_->FindTrigger(trigger) : -1;
    if (index < 0) {
        WarnOnce("no trigger \"" + std::string(trigger) + "\"");
        return;
    }
    triggers_[static_cast<size_t>(index)] = true;
}

void Animator::ResetTrigger(std::string_view trigger) {
    Bind();
    const int index = runtime_ ? runtime_->FindTrigger(trigger) : -1;
    if (index < 0) {
        WarnOnce("no trigger \"" + std::string(trigger) + "\"");
        return;
    }
    triggers_[static_cast<size_t>(index)] = false;
}

// Being const, this does not bind; after a change of name it answers for the previous controller
// until something else binds.
bool Animator::IsTriggerSet(std::string_view trigger) const {
    const int index = runtime_ ? runtime_->FindTrigger(trigger) : -1;
    return index >= 0 && triggers_[static_cast<size_t>(index)];
}

void Animator::Play(std::string_view state) {
    Bind();
    const int index = runtime_ ? runtime_->FindState(state) : -1;
    if (index < 0) {
        WarnOnce("no state \"" + std::string(state) + "\"");
        return;
    }
    Enter(index);
}

const std::string& Animator::currentState() const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return runtime_ && state_ >= 0 ? runtime_->states[static_cast<size_t>(state_)].name : none;
}

float Animator::normalizedTime() const {
    if (!runtime_ || state_ < 0) return 0;
    const AnimationClip* clip = runtime_->states[static_cast<size_t>(state_)].clip.get();
    return clip && clip->length > 0 ? time_ / clip->length : 0;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    goals_[Index(goal)].position = position;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[Index(goal)].weight = weight > 0 ? std::min(weight, 1.0f) : 0.0f;  // NaN reads as 0
}

void Animator::OnEnable() {
    Bind();
    if (runtime_) {
        // Needed when Bind had nothing to load: triggers and state left from before the animator
        // was disabled are still there.
        std::fill(triggers_.begin(), triggers_.end(), false);
        Enter(runtime_->defaultState);
    }
    scene().engine().Get<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    // The solved arms stay as they are; nothing is restored onto a pose others may now drive.
    saved_.clear();
    if (auto* system = scene().engine().Find<AnimationSystem>()) system->Remove(*this);
}

void Animator::Advance(float dt) {
    Bind();
    // Event handlers may swap the controller; what this frame plays stays alive until it ends.
    const std::shared_ptr<const AnimatorController> playing = runtime_;
    // Must come before sampling. A bone that no curve drives would otherwise keep last frame's
    // solved rotation and pass for animated. It runs without a controller too, since the arms can
    // be solved without one.
    RestorePose();
    if (playing && state_ >= 0) {
        TakeTransition();
        AdvanceTime(dt);
        Sample();
        ApplyKeys();
        // Comes after the pose and the boolean keys, so handlers see the object as it is in this
        // frame.
        FireEvents();
    }
    if (ikPass && IsActiveAndEnabled()) RunIK();
}

void Animator::TakeTransition() {
    // The order of the list is the priority, and at most one transition is taken per frame. A
    // trigger whose transitions do not fit the current state stays set and can match in a later
    // frame.
    for (const AnimatorTransition& transition : runtime_->transitions) {
        const auto trigger = static_cast<size_t>(transition.trigger);
        if (!triggers_[trigger]) continue;
        if (transition.from != AnimatorTransition::kAnyState && transition.from != state_) continue;
        if (transition.to == state_ && !transition.toSelf) continue;
        triggers_[trigger] = false;
        Enter(transition.to);
        return;
    }
}

void Animator::AdvanceTime(float dt) {
    windows_.clear();
    // Time in the animator's own seconds; each state plays it at its own speed.
    float remaining = std::max(dt * speed, 0.0f);
    for (int ends = 0; ends <= kMaxClipEndsPerFrame; ++ends) {
        const AnimatorState& state = runtime_->states[static_cast<size_t>(state_)];
        const AnimationClip* clip = state.clip.get();
        const float length = clip ? clip->length : 0;
        const float end = time_ + remaining * state.speed;
        // A looping state without length has no end to cross, so it is handled here with its time
        // held at 0; otherwise it would wrap until the limit is reached.
        if (end < length || (state.loop && length <= 0)) {
            windows_.push_back({clip, time_, state.loop && length <= 0 ? 0 : end, fresh_});
            time_ = state.loop && length <= 0 ? 0 : end;
            fresh_ = false;
            return;
        }
        windows_.push_back({clip, time_, length, fresh_});
        // Turns the overshoot back into animator seconds, because the next state may have another
        // speed: 0.5 of clip time left over at state speed 2 is 0.25 seconds. The test also avoids
        // dividing by zero.
        remaining = state.speed > 0 ? (end - length) / state.speed : 0;
        if (state.loop) {
            time_ = 0;
            fresh_ = true;  // the start of the next cycle is passed again
        } else if (state_ == runtime_->defaultState) {
            // From the next frame on, the window runs from length to length without its start and
            // so contains nothing; keys and events at the very end do not repeat.
            time_ = length;  // the default state holds its last pose
            fresh_ = false;
            return;
        } else {
            // The leftover time is spent in the default state during the same frame.
            Enter(runtime_->defaultState);
        }
    }
}

Transform* Animator::CurveTransform(const AnimationCurve& curve) {
    return curve.path.empty() ? &transform() : transform().Find(curve.path);
}

void Animator::ResolveTargets(const std::shared_ptr<const AnimationClip>& clip) {
    if (targetsClip_ == clip && targetsVersion_ == transform().pathVersion()) return;
    targetsClip_ = clip;
    targetsVersion_ = transform().pathVersion();
    targets_.clear();
    // Enabled curves get an entry too, so that targets_[i] belongs to curves[i]. The key notes
    // restart at 0 because they index into the keys of this clip.
    for (const AnimationCurve& curve : clip->curves) targets_.push_back({CurveTransform(curve), 0});
}

void Animator::Sample() {
    const std::shared_ptr<const AnimationClip>& clip = runtime_->states[static_cast<size_t>(state_)].clip;
    if (!clip) return;
    // Setting local values changes no names or parents, so the targets hold for the whole loop.
    ResolveTargets(clip);
    for (size_t i = 0; i < clip->curves.size(); ++i) {
        const AnimationCurve& curve = clip->curves[i];
        // These are switched by ApplyKeys when a key is passed, not sampled at a time.
        if (curve.property == AnimatedProperty::Enabled) continue;
        CurveTarget& at = targets_[i];
        Transform* target = at.transform;
        if (!target) continue;
        const Vector3 value = curve.Sample(time_, at.nextKey);
        switch (curve.property) {
            case AnimatedProperty::LocalPosition:
                target->SetLocalPosition(value);
                break;
            case AnimatedProperty::LocalEulerAngles:
                target->SetLocalEulerAngles(value);
                break;
            case AnimatedProperty::LocalScale:
                target->SetLocalScale(value);
                break;
            case AnimatedProperty::Enabled:
                break;
        }
    }
}

void Animator::ApplyKeys() {
    // Of several keys in one window only the last counts, which relies on ascending times: with
    // true at 0.25 and false at 0.5, a window from 0 to 0.75 sets false once. Separate windows are
    // applied one after another, in playing order.
    for (const Window& window : windows_) {
        if (!window.clip) continue;
        for (const AnimationCurve& curve : window.clip->curves) {
            if (curve.property != AnimatedProperty::Enabled) continue;
            const BoolKey* passed = nullptr;
            for (const BoolKey& key : curve.boolKeys)
                if (window.Contains(key.time)) passed = &key;
            if (!passed) continue;
            Transform* target = CurveTransform(curve);
            if (!target) continue;
            for (const auto& component : target->gameObject().Components())
                if (auto* behaviour = component->AsBehaviour();
                    behaviour && behaviour->Alive() && behaviour->TypeName() == curve.component) {
                    behaviour->SetEnabled(passed->value);
                    // Only the first living behaviour of that type on the object is switched.
                    break;
                }
        }
    }
}

Animator::Receiver Animator::ReceiverOf(const Behaviour& behaviour, const std::string& function) {
    // Registered types and their methods never change, so what one lookup found is kept.
    const std::type_info& type = typeid(behaviour);
    // Compares addresses, which is quick; should one type have two type_info objects, that costs
    // just another entry.
    for (const KnownReceiver& known : receivers_)
        if (known.type == &type && known.function == function) return known.receiver;
    Receiver receiver{TypeRegistry::Of(behaviour), nullptr};
    if (!receiver.type) return receiver;  // may yet be registered
    receiver.method = receiver.type->FindMethod(function);
    // A type without the method is kept as well, with a null method, so the miss is not searched
    // for again.
    receivers_.push_back({&type, function, receiver});
    return receiver;
}

// A handler may call Play here: that changes the state but not the windows, so the remaining
// events of this frame still fire. The windows hold raw clip pointers, kept alive by the
// controller copy in Advance, and must not be read after it returns.
void Animator::FireEvents() {
    for (const Window& window : windows_) {
        if (!window.clip) continue;
        for (const AnimationEvent& event : window.clip->events) {
            if (!window.Contains(event.time)) continue;
            // A handler may have hidden the object: the rest of its events stay unsent.
            if (!IsActiveAndEnabled()) return;
            bool received = false;
            scene().ForEachRunningBehaviour(gameObject(), [&](Behaviour& behaviour) {
                const Receiver receiver = ReceiverOf(behaviour, event.function);
                if (!receiver.method) return;
                // Set before the call, so a handler that throws still counts as a receiver.
                received = true;
                void* self = receiver.type->self(&behaviour);
                Guard(event.function, &behaviour, [&] { receiver.method->call(self, event.argument); });
            });
            if (!received)
                WarnOnce("event \"" + event.function + "\" of clip \"" + window.clip->name +
                         "\" has no receiver");
        }
    }
}

void Animator::RunIK() {
    // Every handler runs before either arm is solved, so goals set in OnIK take effect in this
    // frame.
    scene().ForEachRunningBehaviour(
        gameObject(), [](Behaviour& behaviour) { Guard("OnIK", &behaviour, [&] { behaviour.OnIK(0); }); });
    // A handler may have disabled the animator, and OnDisable has then already dropped the saved
    // rotations.
    if (!IsActiveAndEnabled()) return;
    SolveArm(AvatarIKGoal::LeftHand, leftUpperArm, leftLowerArm, leftHand);
    SolveArm(AvatarIKGoal::RightHand, rightUpperArm, rightLowerArm, rightHand);
}

void Animator::SolveArm(AvatarIKGoal goal, const std::string& upperPath, const std::string& lowerPath,
                        const std::string& handPath) {
    const Goal& g = goals_[Index(goal)];
    if (g.weight <= 0) return;
    const char* side = goal == AvatarIKGoal::LeftHand ? "left" : "right";
    auto find = [&](const std::string& path) { return path.empty() ? nullptr : transform().Find(path); };
    Transform* upper = find(upperPath);
    Transform* lower = find(lowerPath);
    Transform* hand = find(handPath);
    // The bones need not be direct children of one another, but must be three different transforms
    // in descending order.
    if (!upper || !lower || !hand || lower == upper || hand == lower || !lower->IsChildOf(*upper) ||
        !hand->IsChildOf(*lower)) {
        WarnOnce(std::string("no ") + side + " arm chain (upper arm, lower arm, hand below one another)");
        return;
    }
    // Saved before the solver runs, while the rotations are still the animated ones.
    saved_.push_back({upper, upper->localRotation()});
    saved_.push_back({lower, lower->localRotation()});
    // The target lies between the animated hand and the goal: with the hand at x = 2, the goal at
    // x = 4 and a weight of 0.25, it is x = 2.5.
    SolveTwoBoneIK(*upper, *lower, *hand, glm::mix(hand->position(), g.position, g.weight));
}

void Animator::RestorePose() {
    // Goes backwards so that a bone saved twice, as when both arms share one, ends with its
    // earliest saved rotation, the animated one.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        if (it->bone) it->bone->SetLocalRotation(it->local);
    saved_.clear();
}

RA_COMPONENT(Animator);

}  // namespace engine
