/*
 * Gathers what code asks of a body between steps, without touching the simulation itself. The
 * setters overwrite the stored velocities and raise velocityDirty_, while the Add methods sum into
 * four accumulators: two for momentum, which still has to go through mass or inertia, and two for
 * plain velocity changes. Incoming vectors pass Accept first, because a single NaN would spoil a
 * sum for every later call that adds to it. Enabling hands the body to the engine's PhysicsWorld,
 * and disabling or destroying it takes it out.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

RA_COMPONENT(Rigidbody);

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Accept(const Rigidbody& body, const char* what, const Vector3& v) {
    if (Finite(v)) return true;
    Log::Warning(std::string("Rigidbody.") + what + " on " + body.gameObject().Path() +
                 ": ignored a non-finite value");
    return false;
}

// Seconds a continuous force acts for: the step it is applied in.
float StepLength(const Rigidbody& body) {
    return body.scene().engine().time().fixedDeltaTime;
}
}  // namespace

// world_ is null for a body that was never added, so there is nothing to remove then.
Rigidbody::~Rigidbody() {
    if (world_) world_->Remove(*this);
}

void Rigidbody::OnEnable() {
    scene().engine().Get<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Rigidbody::ClearMotion() {
    velocity_ = angularVelocity_ = impulse_ = velocityChange_ = angularImpulse_ = angularVelocityChange_ =
        vec3::zero;
    velocityDirty_ = false;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!Accept(*this, "SetVelocity", velocity)) return;
    velocity_ = velocity;
    velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (!Accept(*this, "SetAngularVelocity", angularVelocity)) return;
    angularVelocity_ = angularVelocity;
    velocityDirty_ = true;
}

// Scale is left out on purpose, since centerOfMass_ is in unscaled space. The value dates from the
// last Build and is zero before the first.
Vector3 Rigidbody::worldCenterOfMass() const {
    return transform().position() + transform().rotation() * centerOfMass_;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Accept(*this, "AddForce", force)) return;
    switch (mode) {
        case ForceMode::Force:
            // With a step of 0.02 s, a force of 10 adds 0.2 of momentum.
            impulse_ += force * StepLength(*this);
            break;
        case ForceMode::Acceleration:
            velocityChange_ += force * StepLength(*this);
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode) {
    if (!Accept(*this, "AddForceAtPosition", force) || !Accept(*this, "AddForceAtPosition", worldPosition))
        return;
    // Everything becomes momentum here, so the push also turns the body about its centre of mass.
    float scale = 1;
    switch (mode) {
        case ForceMode::Force:
            scale = StepLength(*this);
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass cancels the later division by it: 10 for 0.02 s on a mass of 2
            // is a momentum of 0.4, a velocity change of 0.2.
            scale = StepLength(*this) * mass;
            break;
        case ForceMode::Impulse:
            scale = 1;
            break;
        case ForceMode::VelocityChange:
            scale = mass;
            break;
    }
    const Vector3 momentum = force * scale;
    impulse_ += momentum;
    // A push through the centre of mass gives zero here. Momentum (0, 0, 1) applied one unit along
    // +x from the centre gives (0, -1, 0).
    angularImpulse_ += glm::cross(worldPosition - worldCenterOfMass(), momentum);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Accept(*this, "AddTorque", torque)) return;
    switch (mode) {
        case ForceMode::Force:
            angularImpulse_ += torque * StepLength(*this);
            break;
        case ForceMode::Acceleration:
            angularVelocityChange_ += torque * StepLength(*this);
            break;
        case ForceMode::Impulse:
            angularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += torque;
            break;
    }
}

}  // namespace engine
