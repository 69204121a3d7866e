/*
 * Turns a body part towards a pose relative to its parent part with an implicit damped spring, one
 * angular impulse per fixed step. Bind settles the part, its parent and the rest rotation once;
 * after that, OnFixedStep regains pin weight, clamps speeds, and turns the rotation error and
 * relative spin into an impulse through the functions of MuscleDrive. Inverse inertias come from
 * PartInertia caches, the parent's borrowed from the parent's own muscle where it has one. Tuning
 * is read afresh each step, so changed values act at once.
 */
#include "engine/ragdoll/Muscle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/MuscleDrive.h"
#include "engine/ragdoll/RagdollMuscles.h"

namespace engine {

RA_COMPONENT(Muscle);

namespace {

// The tuning of a muscle with no RagdollMuscles above it.
const RagdollMuscles& Defaults() {
    static const RagdollMuscles defaults;
    return defaults;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Clean(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// A tuning value the scene broke (not a number, negative, or zero where that means nothing) reads
// as its default.
float Setting(float value, float fallback, bool zeroAllowed = true) {
    // With zeroAllowed a 0 stands, so a spring of 0 stays off; without it Setting(0, 5, false)
    // gives 5, which keeps the speed limits above zero.
    return std::isfinite(value) && (value > 0 || (zeroAllowed && value == 0)) ? value : fallback;
}

bool Moves(const Rigidbody* body) {
    return body && body->IsActiveAndEnabled() && !body->isKinematic;
}

void ClampSpeed(Rigidbody& body, float maxSpeed, float maxAngularSpeed) {
    const Vector3 v = body.velocity();
    const float speed = glm::length(v);
    // Scaling the whole vector keeps its direction: a speed of 8 under a limit of 5 is multiplied
    // by 0.625.
    if (speed > maxSpeed) body.SetVelocity(v * (maxSpeed / speed));
    const Vector3 w = body.angularVelocity();
    const float turn = glm::length(w);
    if (turn > maxAngularSpeed) body.SetAngularVelocity(w * (maxAngularSpeed / turn));
}

}  // namespace

void Muscle::OnCreate() {
    group_ = gameObject().GetComponentInParent<RagdollMuscles>();
    body_ = GetComponent<Rigidbody>();
}

void Muscle::OnStart() {
    Bind();
}

void Muscle::Bind() {
    bound_ = true;
    if (!body_) body_ = GetComponent<Rigidbody>();
    if (!parentBody) {
        // A joint with no connected body falls through to the hierarchy. That search starts one
        // level up, so the part's own Rigidbody cannot become its parent.
        if (ConfigurableJoint* joint = GetComponent<ConfigurableJoint>(); joint && joint->connectedBody)
            parentBody = joint->connectedBody;
        else if (Transform* up = transform().parent())
            parentBody = up->gameObject().GetComponentInParent<Rigidbody>();
    }
    // Needs parentBody settled first: the parent's rotation times rest_ must give back the part's
    // rotation at this moment.
    if (body_) rest_ = glm::normalize(glm::inverse(ParentRotation()) * body_->transform().rotation());
}

Quaternion Muscle::ParentRotation() const {
    const Rigidbody* parent = parentBody.get();
    return parent ? parent->transform().rotation() : kIdentity;
}

PartInertia& Muscle::ParentInertia(const Rigidbody& parent) {
    // The parent part's own muscle keeps the same numbers for its own turn.
    if (parentMuscleOf_.get() != &parent) {
        // Remembered even when the parent has no muscle, so the lookup is repeated only when the
        // parent changes.
        parentMuscleOf_ = &parent;
        parentMuscle_ = parent.GetComponent<Muscle>();
    }
    Muscle* muscle = parentMuscle_.get();
    return muscle ? muscle->inertia_ : parentInertia_;
}

Quaternion Muscle::TargetRotation() const {
    if (const Transform* bone = target.get()) return bone->localRotation();
    return rest_;
}

Quaternion Muscle::RelativeRotation() const {
    const Rigidbody* body = body_.get();
    if (!body) return kIdentity;
    return glm::normalize(glm::inverse(ParentRotation()) * body->transform().rotation());
}

float Muscle::Strength() const {
    const RagdollMuscles& tuning = group_ ? *group_ : Defaults();
    const float pin = std::clamp(Clean(pinWeight, 0.0f), 0.0f, 1.0f);
    const float own = std::max(Clean(muscleWeight, 0.0f), 0.0f);
    const float all = std::clamp(Clean(tuning.muscleWeight, 0.0f), 0.0f, 1.0f);
    // Only the part's own weight may exceed 1: pin 0.5, own 3 and all 1 give a strength of 1.5.
    return pin * own * all;
}

void Muscle::Unpin(float amount) {
    if (!(amount > 0)) return;  // NaN and negative amounts change nothing
    SetPinWeight(pinWeight - amount);
}

void Muscle::SetPinWeight(float weight) {
    pinWeight = std::clamp(Clean(weight, 0.0f), 0.0f, 1.0f);
}

void Muscle::OnFixedStep() {
    // Covers a fixed step that arrives before OnStart, which would otherwise steer towards an
    // unset rest rotation.
    if (!bound_) Bind();
    Rigidbody* body = body_.get();
    if (!Moves(body)) return;
    const RagdollMuscles& tuning = group_ ? *group_ : Defaults();
    const float dt = scene().engine().time().fixedDeltaTime;
    if (!(dt > 0)) return;

    const RagdollMuscles& defaults = Defaults();
    const float regain = Setting(tuning.pinRegainRate, defaults.pinRegainRate);
    // Regained before Strength is read, so it counts in this step. At 0.25 per second and a step
    // of 0.02 s, the weight grows by 0.005.
    if (regain > 0 && pinWeight < 1) SetPinWeight(pinWeight + regain * dt);

    Rigidbody* parent = parentBody.get();
    const bool parentMoves = Moves(parent);
    // Clamped before the strength check, so a limp part is limited too, and before the spring
    // reads the angular velocity.
    ClampSpeed(*body, Setting(tuning.maxPartSpeed, defaults.maxPartSpeed, false),
               Setting(tuning.maxPartAngularSpeed, defaults.maxPartAngularSpeed, false));

    const float strength = Strength();
    if (strength <= 0) return;
    const float spring = Setting(tuning.muscleSpring, defaults.muscleSpring) * strength;
    const float damper = Setting(tuning.muscleDamper, defaults.muscleDamper) * strength;
    // Normalised once for the error and the inertia alike.
    const Quaternion turn = glm::normalize(body->transform().rotation());
    // The target is relative to the parent, so it is carried into world axes first. A kinematic
    // parent still sets the pose here, though its angular velocity counts as zero below.
    const Vector3 error = UnitRotationError(turn, ParentRotation() * TargetRotation());
    const Vector3 relative = body->angularVelocity() - (parentMoves ? parent->angularVelocity() : vec3::zero);
    const Vector3 change = DrivenRelativeVelocity(error, relative, spring, damper, dt) - relative;
    const glm::mat3 own = inertia_.InverseOf(*body, turn);
    // A zero matrix stands for a parent that cannot turn: the whole change then falls to this
    // part.
    const glm::mat3 other = parentMoves ? ParentInertia(*parent).InverseOf(*parent) : glm::mat3(0.0f);
    const Vector3 impulse = RelativeAngularImpulse(own, other, change);
    if (!Finite(impulse)) return;
    body->AddTorque(impulse, ForceMode::Impulse);
    // Equal and opposite, so the pair's total angular momentum is unchanged by the muscle.
    if (parentMoves) parent->AddTorque(-impulse, ForceMode::Impulse);
}

}  // namespace engine
