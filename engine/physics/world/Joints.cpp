/*
 * Turns each ConfigurableJoint of the scene into a Bullet 6-DoF constraint and keeps the two in
 * step. The joint pass runs after bodies are built and poses pushed, since it needs the finished
 * Bullet bodies. For each slot it finds the two bodies, compares the joint's fields with those
 * last used, recomputes the frames if something differs, and creates the constraint when there is
 * none. The frames stay in the slot, so a constraint lost with its body can be made again without
 * measuring the poses anew.
 */
#include "engine/physics/world/WorldState.h"

#include "engine/core/Compat.h"

namespace engine::physics_detail {

namespace {
// Y is the middle angle of the RO_XYZ order, which degenerates at 90 degrees; the limit stays
// short of that.
constexpr float kMaxYLimitDegrees = 85;
}  // namespace

// A null result is cached too: it holds while no body was ever found and `bodiesAdded` stands
// still. If the kept body has died, its identity remains while get() gives null, which forces a
// new lookup.
Rigidbody* WorldState::OwnBody(JointSlot& j) const {
    Rigidbody* kept = j.ownBody.get();
    if (j.ownKnown && (kept || (!j.ownBody.Identity() && j.ownBodiesAdded == bodiesAdded))) return kept;
    j.ownBody = j.joint->GetComponent<Rigidbody>();
    j.ownKnown = true;
    j.ownBodiesAdded = bodiesAdded;
    return j.ownBody.get();
}

JointParams WorldState::Snapshot(const ConfigurableJoint& j) {
    // Non-finite values read as 0, so they do not rebuild the joint at every step.
    const auto clean = [](float f) { return std::isfinite(f) ? f : 0.0f; };
    const auto cleanV = [&](const Vector3& v) { return Vector3(clean(v.x), clean(v.y), clean(v.z)); };
    JointParams p;
    p.anchor = cleanV(j.anchor);
    p.autoConfigure = j.autoConfigureConnectedAnchor;
    // Configure writes this field itself in auto mode; left at its default here, that write does
    // not count as a change.
    if (!p.autoConfigure) p.connectedAnchor = cleanV(j.connectedAnchor);
    p.axis = cleanV(j.axis);
    p.secondaryAxis = cleanV(j.secondaryAxis);
    p.motions = {j.xMotion, j.yMotion, j.zMotion, j.angularXMotion, j.angularYMotion, j.angularZMotion};
    p.limits = {clean(j.linearLimit), clean(j.lowAngularXLimit), clean(j.highAngularXLimit),
                clean(j.angularYLimit), clean(j.angularZLimit)};
    p.enableCollision = j.enableCollision;
    return p;
}

// Fills all 25 entries: 12 vector components, 5 limits, 6 motions and 2 flags. A new field needs a
// larger JointBits. Comparing bits lets an unchanged NaN equal itself.
JointBits WorldState::Bits(const ConfigurableJoint& j) {
    JointBits bits{};
    std::size_t n = 0;
    const auto put = [&](float f) { bits[n++] = compat::bit_cast<uint32_t>(f); };
    for (const Vector3* v : {&j.anchor, &j.connectedAnchor, &j.axis, &j.secondaryAxis}) {
        put(v->x);
        put(v->y);
        put(v->z);
    }
    for (float f : {j.linearLimit, j.lowAngularXLimit, j.highAngularXLimit, j.angularYLimit, j.angularZLimit})
        put(f);
    for (ConfigurableJointMotion m :
         {j.xMotion, j.yMotion, j.zMotion, j.angularXMotion, j.angularYMotion, j.angularZMotion})
        bits[n++] = static_cast<uint32_t>(m);
    bits[n++] = j.autoConfigureConnectedAnchor;
    bits[n++] = j.enableCollision;
    return bits;
}

// Frames from the current poses and the (cleaned) fields; the auto anchor is written back.
void WorldState::Configure(JointSlot& j) {
    ConfigurableJoint& joint = *j.joint;
    const JointParams& p = j.params;
    const Transform& t = joint.transform();
    j.jointPose = WorldPose(t);
    const Vector3 anchorWorld = t.TransformPoint(p.anchor);
    // The joint's rotation turns the local axes into the world; both sides start from this one
    // frame.
    const Pose frame{anchorWorld, glm::normalize(j.jointPose.q * JointAxes(p.axis, p.secondaryAxis))};
    j.localA = j.jointPose.Inverse() * frame;
    // Only the position may differ below. The rotation is shared, so the pose at configuration is
    // the zero of every angular limit.
    Pose target = frame;
    if (j.connected) {
        const Transform& ct = j.connected->rb->transform();
        if (p.autoConfigure)
            joint.connectedAnchor = ct.InverseTransformPoint(anchorWorld);
        else
            target.p = ct.TransformPoint(p.connectedAnchor);
        j.localB = WorldPose(ct).Inverse() * target;
    } else {
        if (p.autoConfigure)
            joint.connectedAnchor = anchorWorld;
        else
            target.p = p.connectedAnchor;
        // With no connected body, the frame stays in world space.
        j.localB = target;
    }
    j.configured = true;
}

void WorldState::Limit(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& joint) {
    auto range = [](ConfigurableJointMotion motion, float lo, float hi, float& outLo, float& outHi) {
        switch (motion) {
            case ConfigurableJointMotion::Locked:
                outLo = outHi = 0;
                break;
            case ConfigurableJointMotion::Limited:
                // Swapped limits are put in order: 30 and -10 become -10 to 30.
                outLo = std::min(lo, hi);
                outHi = std::max(lo, hi);
                break;
            case ConfigurableJointMotion::Free:  // a lower limit above the upper one frees the axis
                outLo = 1;
                outHi = -1;
                break;
        }
    };
    // One limit serves all three linear axes symmetrically, so its sign is dropped.
    const float linear = std::isfinite(joint.linearLimit) ? std::abs(joint.linearLimit) : 0.0f;
    btVector3 lo, hi;
    const ConfigurableJointMotion linearMotions[3] = {joint.xMotion, joint.yMotion, joint.zMotion};
    for (int i = 0; i < 3; ++i) range(linearMotions[i], -linear, linear, lo[i], hi[i]);
    c.setLinearLowerLimit(lo);
    c.setLinearUpperLimit(hi);
    auto radians = [](float degrees, float max) {
        return std::isfinite(degrees) ? std::clamp(degrees, -max, max) * kDeg2Rad : 0.0f;
    };
    const float y = std::abs(radians(joint.angularYLimit, kMaxYLimitDegrees));
    const float z = std::abs(radians(joint.angularZLimit, 180));
    range(joint.angularXMotion, radians(joint.lowAngularXLimit, 180), radians(joint.highAngularXLimit, 180),
          lo[0], hi[0]);
    range(joint.angularYMotion, -y, y, lo[1], hi[1]);
    range(joint.angularZMotion, -z, z, lo[2], hi[2]);
    c.setAngularLowerLimit(lo);
    c.setAngularUpperLimit(hi);
    for (int axis = 0; axis < 6; ++axis) {
        // Axes 0 to 2 are linear, 3 to 5 angular. At 0.8 the solver aims to correct 8 mm of a 10
        // mm overshoot in one step; zero CFM adds no softness.
        c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
    }
}

void WorldState::Sync(JointSlot& j) {
    ConfigurableJoint& joint = *j.joint;
    Rigidbody* ownBody = OwnBody(j);
    BodySlot* own = SlotOf(ownBody);
    Rigidbody* connectedBody = joint.connectedBody.get();
    BodySlot* connected = SlotOf(connectedBody);
    // A body that is away (or cannot be built) holds nothing and is held by nothing.
    if ((own && !own->body) || (connectedBody && (!connected || !connected->body))) {
        // `configured` and the frames survive, so a body that returns in the same slot is held as
        // before.
        RemoveConstraint(j);
        return;
    }
    // The fields are snapshot only when one changed: most steps nothing did.
    const JointBits bits = Bits(joint);
    // Differing bits alone do not rebuild: the written-back auto anchor changes them, yet the
    // snapshot stays equal.
    const bool changed = bits != j.bits && Snapshot(joint) != j.params;
    j.bits = bits;
    // The body's identity is compared as well as its slot, because slots are reused for other
    // bodies.
    if (!j.configured || changed || connectedBody != j.connectedIdentity || own != j.own ||
        connected != j.connected) {
        // Must precede the assignments below: removal refilters through the old `own` and
        // `connected`.
        RemoveConstraint(j);
        j.params = Snapshot(joint);
        j.connectedIdentity = connectedBody;
        j.own = own;
        j.connected = connected;
        Configure(j);
    }
    // Nothing to hold without a body, or between a body and itself.
    if ((!own && !connected) || own == connected) return;

    if (!own) {
        // The world side follows the joint's object.
        const Pose pose = WorldPose(joint.transform());
        // `jointPose` moves only when the difference shows, so small moves add up instead of being
        // lost.
        if (pose.Finite() && !Near(pose, j.jointPose)) {
            j.jointPose = pose;
            if (j.constraint) j.constraint->setFrames(ToBt(pose * j.localA), j.constraint->getFrameOffsetB());
        }
    }
    if (j.constraint) return;

    // Bullet's fixed body stands in for the world on a side without a body.
    btRigidBody& a = own ? *own->body : btTypedConstraint::getFixedBody();
    btRigidBody& b = connected ? *connected->body : btTypedConstraint::getFixedBody();
    // Bullet's frames are relative to the centre of mass, hence `fromBody`. With an unturned
    // offset of (0, 1, 0), a local anchor at (0, 3, 0) becomes (0, 2, 0).
    const btTransform frameA = ToBt(own ? own->fromBody * j.localA : j.jointPose * j.localA);
    const btTransform frameB = ToBt(connected ? connected->fromBody * j.localB : j.localB);
    // The constraint refers to both bodies, so it has to be removed before either is destroyed, as
    // Dismantle does.
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    Limit(*j.constraint, joint);
    // Remembered so that RemoveConstraint knows to let the pair collide again.
    j.linked = own && connected && !joint.enableCollision;
    world.addConstraint(j.constraint.get(), j.linked);
    if (j.linked) {
        // Bullet keeps a pair it already found; drop it so the linked bodies stop touching now.
        btBroadphaseProxy* pa = own->body->getBroadphaseHandle();
        btBroadphaseProxy* pb = connected->body->getBroadphaseHandle();
        if (pa && pb) world.getPairCache()->removeOverlappingPair(pa, pb, &dispatcher);
    }
}

}  // namespace engine::physics_detail
