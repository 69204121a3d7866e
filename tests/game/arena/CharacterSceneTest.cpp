#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/HitReceiver.h"
#include "engine/ragdoll/Muscle.h"
#include "engine/ragdoll/RagdollMuscles.h"
#include <cstdlib>
#include "game/arena/PlayerController.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

class CharacterScene : public MainSceneTest {};

TEST_F(CharacterScene, Scratch) {
    Start();
    auto& pc = *PlayerController::instance;
    auto* group = Object("Character").GetComponent<engine::RagdollMuscles>();
    if (getenv("MW")) group->muscleWeight = atof(getenv("MW"));
    if (getenv("KP")) group->muscleSpring = atof(getenv("KP"));
    if (getenv("KD")) group->muscleDamper = atof(getenv("KD"));
    if (getenv("NOSELF")) engine::Physics::IgnoreLayerCollision(6, 6);
    if (getenv("FREE"))
        for (auto& rb : pc.Riglist)
            if (auto* j = rb->GetComponent<engine::ConfigurableJoint>()) {
                j->angularXMotion = j->angularYMotion = j->angularZMotion = engine::ConfigurableJointMotion::Free;
            }
    if (getenv("NOHIPS")) Object("Character/Hips").GetComponent<engine::Muscle>()->muscleWeight = 0;
    auto dump = [&](const char* label) {
        std::printf("--- %s t=%.2f\n", label, engine().time().time);
        for (auto& rb : pc.Riglist) {
            auto p = rb->transform().position();
            auto v = rb->velocity();
            std::printf("%-14s p=(%.3f %.3f %.3f) |v|=%.3f pin=%.2f\n", rb->gameObject().name.c_str(), p.x, p.y, p.z,
                        glm::length(v), rb->GetComponent<engine::Muscle>() ? rb->GetComponent<engine::Muscle>()->pinWeight : -1.f);
        }
        auto a = pc.cJointLeft->transform().position();
        std::printf("anchorL (%.3f %.3f %.3f)\n", a.x, a.y, a.z);
    };
    dump("start");
    Frames(60 * 5);
    dump("5s");
    auto& chest = Object("Character/Hips/Spine/Chest");
    chest.GetComponent<engine::HitReceiver>()->Hit(10, {0, 0, 10}, chest.transform().position());
    Frames(15);
    dump("0.25 s after hit");
    Frames(60 * 10);
    dump("10 s after hit");
}

}  // namespace
}  // namespace game::test
