#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/HitReceiver.h"
#include "engine/ragdoll/Muscle.h"
#include "engine/ragdoll/RagdollMuscles.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::ragdoll_test {

inline bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Degrees between two rotations.
inline float AngleBetween(const Quaternion& a, const Quaternion& b) {
    const float w = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(std::min(w, 1.0f)) * kRad2Deg;
}

// The physics tests' engine (whole frames of one fixed step each) with ragdoll parts to build.
class RagdollTest : public physics_test::PhysicsTest {
  protected:
    // A body part: a box on layer 6 at a world position, under `parent`, jointed (ball joint with
    // the given limits in degrees, about its own axes) to `joinedTo` at `anchorWorld`, with a muscle and a
    // hit receiver.
    GameObject& Part(const std::string& name, Transform* parent, const Vector3& position, const Vector3& size,
                     float mass, Rigidbody* joinedTo = nullptr, const Vector3& anchorWorld = {0, 0, 0},
                     float limit = 45, const Quaternion& rotation = kIdentity) {
        GameObject& o = scene().CreateObject(name, parent);
        o.layer = 6;
        o.transform().SetPosition(position);
        o.transform().SetRotation(rotation);
        o.AddComponent<BoxCollider>().size = size;
        auto& body = o.AddComponent<Rigidbody>();
        body.mass = mass;
        body.drag = 1;
        body.angularDrag = 1;
        if (joinedTo) {
            auto& joint = o.AddComponent<ConfigurableJoint>();
            joint.connectedBody = joinedTo;
            joint.anchor = o.transform().InverseTransformPoint(anchorWorld);
            joint.angularXMotion = joint.angularYMotion = joint.angularZMotion =
                ConfigurableJointMotion::Limited;
            joint.lowAngularXLimit = -limit;
            joint.highAngularXLimit = limit;
            joint.angularYLimit = limit;
            joint.angularZLimit = limit;
            o.AddComponent<Muscle>();
        }
        o.AddComponent<HitReceiver>();
        return o;
    }

    // A world point the hand hangs from: a joint without a body of its own, tied to the hand.
    ConfigurableJoint& Anchor(const std::string& name, Rigidbody& hand) {
        GameObject& o = scene().CreateObject(name);
        o.transform().SetPosition(hand.transform().position());
        auto& joint = o.AddComponent<ConfigurableJoint>();
        joint.connectedBody = &hand;
        return joint;
    }

    // A person of 1.8 hanging by both hands from two world anchors, arms raised, feet 0.1 above
    // y = 0; every part below the hips is nested under its parent part, as in a rigged character.
    struct Puppet {
        GameObject* root = nullptr;
        RagdollMuscles* muscles = nullptr;
        std::vector<Rigidbody*> parts;
        GameObject* chest = nullptr;
        GameObject* hips = nullptr;
        Rigidbody* hands[2] = {nullptr, nullptr};
        ConfigurableJoint* anchors[2] = {nullptr, nullptr};
    };
    Puppet BuildPuppet() {
        Puppet p;
        p.root = &scene().CreateObject("Puppet");
        p.muscles = &p.root->AddComponent<RagdollMuscles>();
        Transform* root = &p.root->transform();
        auto body = [](GameObject& o) { return o.GetComponent<Rigidbody>(); };
        GameObject& hips = Part("Hips", root, {0, 1.09f, 0}, {0.34f, 0.16f, 0.2f}, 3);
        GameObject& spine = Part("Spine", &hips.transform(), {0, 1.275f, 0}, {0.3f, 0.18f, 0.18f}, 2.5f,
                                 body(hips), {0, 1.18f, 0}, 30);
        GameObject& chest = Part("Chest", &spine.transform(), {0, 1.51f, 0}, {0.38f, 0.26f, 0.22f}, 3.5f,
                                 body(spine), {0, 1.372f, 0}, 30);
        GameObject& head = Part("Head", &chest.transform(), {0, 1.78f, 0}, {0.2f, 0.22f, 0.22f}, 1.5f,
                                body(chest), {0, 1.655f, 0}, 40);
        head.GetComponent<Muscle>()->muscleWeight = 2;  // it balances on top and needs more to stay up
        p.hips = &hips;
        p.chest = &chest;
        for (int side = 0; side < 2; ++side) {
            const float s = side == 0 ? 1.0f : -1.0f;
            const std::string n = side == 0 ? "Left" : "Right";
            // Straight up-and-out arms, tilted 20 degrees from the vertical.
            const Vector3 dir(s * 0.342f, 0.94f, 0);
            const Vector3 shoulder(s * 0.22f, 1.62f, 0);
            const Quaternion tilt = glm::angleAxis(-s * 20 * kDeg2Rad, vec3::forward);
            GameObject& upper = Part(n + "UpperArm", &chest.transform(), shoulder + dir * 0.16f,
                                     {0.1f, 0.3f, 0.1f}, 1, body(chest), shoulder, 60, tilt);
            GameObject& lower =
                Part(n + "LowerArm", &upper.transform(), shoulder + dir * 0.46f, {0.09f, 0.28f, 0.09f}, 0.8f,
                     body(upper), shoulder + dir * 0.315f, 60, tilt);
            GameObject& hand =
                Part(n + "Hand", &lower.transform(), shoulder + dir * 0.68f, {0.08f, 0.14f, 0.07f}, 0.4f,
                     body(lower), shoulder + dir * 0.605f, 40, tilt);
            p.hands[side] = body(hand);
            GameObject& thigh = Part(n + "UpperLeg", &hips.transform(), {s * 0.1f, 0.785f, 0},
                                     {0.16f, 0.42f, 0.16f}, 2.2f, body(hips), {s * 0.1f, 1.0f, 0}, 40);
            Part(n + "LowerLeg", &thigh.transform(), {s * 0.1f, 0.33f, 0}, {0.13f, 0.46f, 0.14f}, 1.6f,
                 body(thigh), {s * 0.1f, 0.567f, 0}, 40);
        }
        for (int side = 0; side < 2; ++side)
            p.anchors[side] = &Anchor(side == 0 ? "LeftAnchor" : "RightAnchor", *p.hands[side]);
        p.parts = p.root->GetComponentsInChildren<Rigidbody>();
        return p;
    }
};

}  // namespace engine::ragdoll_test
