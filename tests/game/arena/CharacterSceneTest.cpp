#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/HitReceiver.h"
#include "engine/ragdoll/Muscle.h"
#include "engine/ragdoll/RagdollMuscles.h"
#include <cstdlib>
#include <string>
#include "game/arena/PlayerController.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

class CharacterScene : public ::testing::Test {
protected:
    void Start() { StartFile(std::string(RA_SOURCE_DIR) + "/assets/scenes/Main.json"); }
    void StartFile(const std::string& file) {
        engine_ = std::make_unique<engine::Engine>(7, "Main");
        engine::LoadScene(engine_->scene(), file, std::string(RA_SOURCE_DIR) + "/assets/templates");
        Frames(1);
    }
    void Frames(int n) { for (int i = 0; i < n; ++i) engine_->Frame(1.0f / 60); }
    engine::Engine& engine() { return *engine_; }
    engine::GameObject& Object(const std::string& p) { return *engine_->scene().Find(p); }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(CharacterScene, Scratch) {
    if (getenv("ALONE")) {
        std::string file = ::testing::TempDir() + "/alone.json";
        FILE* f = fopen(file.c_str(), "w");
        fputs("{\"scene\": \"Main\", \"objects\": [{\"template\": \"Character\", \"name\": \"Character\", \"position\": [0, 2.2, 0]}]}", f);
        fclose(f);
        StartFile(file);
    } else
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
    if (getenv("MASS"))
        for (auto& rb : pc.Riglist) rb->mass = atof(getenv("MASS"));
    if (getenv("DRAG"))
        for (auto& rb : pc.Riglist) rb->drag = rb->angularDrag = atof(getenv("DRAG"));
    if (getenv("LOOSE")) pc.LoosenBody();
    if (getenv("OFF")) {
        std::string list = getenv("OFF");
        size_t at = 0;
        while (at < list.size()) {
            size_t next = list.find(',', at);
            if (next == std::string::npos) next = list.size();
            Object("Character/" + list.substr(at, next - at)).SetActive(false);
            at = next + 1;
        }
        pc.Riglist.clear();
        for (auto* rb : Object("Character").GetComponentsInChildren<engine::Rigidbody>()) pc.Riglist.emplace_back(rb);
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
    if (getenv("MAXV")) group->maxPartSpeed = atof(getenv("MAXV"));
    if (getenv("MAXW")) group->maxPartAngularSpeed = atof(getenv("MAXW"));
    if (getenv("STATS")) {
        for (int sec = 0; sec < 20; ++sec) {
            float maxLeg = -10, maxV = 0, maxDev = 0;
            for (int i = 0; i < 60; ++i) {
                Frames(1);
                for (auto& rb : pc.Riglist) {
                    maxV = std::max(maxV, glm::length(rb->velocity()));
                    if (auto* m = rb->GetComponent<engine::Muscle>()) {
                        if (getenv("WHICH") && glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs((glm::inverse(m->TargetRotation()) * m->RelativeRotation()).w)))) > 60) std::printf("  %.2f %s\n", engine().time().time, rb->gameObject().name.c_str());
                        maxDev = std::max(maxDev, glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs((glm::inverse(m->TargetRotation()) * m->RelativeRotation()).w)))));
                    }
                }
                maxLeg = std::max({maxLeg, Object("Character/Hips/LeftUpperLeg/LeftLowerLeg").transform().position().y,
                                   Object("Character/Hips/RightUpperLeg/RightLowerLeg").transform().position().y});
            }
            std::printf("sec %2d: max lower-leg y %.2f, max |v| %.2f, max pose error %.1f deg\n", sec + 1, maxLeg, maxV, maxDev);
        }
    }
    if (getenv("PARTS")) {
        Frames(60 * 5);
        for (auto& rb : pc.Riglist) {
            auto* m = rb->GetComponent<engine::Muscle>();
            std::printf("%-14s |v|=%.3f |w|=%.3f err=%.1f\n", rb->gameObject().name.c_str(), glm::length(rb->velocity()),
                        glm::length(rb->angularVelocity()),
                        m ? glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs((glm::inverse(m->TargetRotation()) * m->RelativeRotation()).w)))) : -1.f);
        }
    }
    if (getenv("WHO")) {
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            engine_->scene().ForEachObject([&](engine::GameObject& o) {
                if (!o.activeInHierarchy()) return;
                if (o.transform().IsChildOf(Object("Character").transform())) return;
                if (o.GetComponent<engine::Collider>() || o.GetComponent<engine::Rigidbody>()) {
                    auto p = o.transform().position();
                    std::printf("t=%.2f %s (%.2f %.2f %.2f)\n", engine().time().time, o.Path().c_str(), p.x, p.y, p.z);
                }
            });
        }
    }
    if (getenv("TRACE2")) {
        Frames(21);
        for (int i = 0; i < 6; ++i) {
            Frames(1);
            dump("trace");
        }
    }
    if (getenv("TRACE"))
        for (int i = 0; i < 100; ++i) {
            Frames(3);
            auto h = Object("Character/Hips").transform().position();
            auto c = Object("Character/Hips/Spine/Chest").transform().position();
            auto l = Object("Character/Hips/LeftUpperLeg/LeftLowerLeg").transform().position();
            std::printf("t=%.2f hips (%.3f %.3f %.3f) chest (%.3f %.3f %.3f) lleg (%.3f %.3f %.3f)\n", engine().time().time, h.x, h.y, h.z, c.x, c.y, c.z, l.x,l.y,l.z);
        }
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
