/*
 * Enters the joint into the physics world when it is enabled and takes it out when it is disabled
 * or destroyed.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

RA_COMPONENT(ConfigurableJoint);

ConfigurableJoint::~ConfigurableJoint() {
    // Null if the joint was never enabled or OnDisable has already removed it.
    if (world_) world_->Remove(*this);
}

void ConfigurableJoint::OnEnable() {
    scene().engine().Get<PhysicsWorld>().Add(*this);
}

void ConfigurableJoint::OnDisable() {
    if (world_) world_->Remove(*this);
}

}  // namespace engine
