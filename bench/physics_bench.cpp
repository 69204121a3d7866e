// One physics step of the arena's load: a ragdoll of 14 jointed box bodies hanging from two
// kinematic hand anchors over a floor, alone or with 20 extra moving boxes (10 kinematic triggers
// swept through the body by code, as tweened weapons are, and 10 dynamic boxes thrown at it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

// At 0.02 a step, 50 steps make one simulated second, which the modulo in Move relies on.
constexpr float kStep = 0.02f;
// A layer index, not a mask: Part stores it as it is, while the ray test shifts it into a bit, 1u
// << 6 = 64.
constexpr int kRagdollLayer = 6;

// Builds the whole scene in its constructor; Move then animates the extra boxes before each step.
// The pointer lists own nothing and point at objects created in the engine's scene, so they are
// usable only while the engine lives.
struct Arena {
    Engine engine{1, "Bench"};
    std::vector<GameObject*> sweepers;
    std::vector<Rigidbody*> thrown;

    // Both position and joint are given in world space. A parent must come from an earlier Part
    // call, because the new joint connects to the Rigidbody found on it.
    GameObject& Part(const std::string& name, GameObject* parent, Vector3 position, Vector3 size,
                     Vector3 joint) {
        GameObject& part = engine.scene().CreateObject(name, parent ? &parent->transform() : nullptr);
        part.layer = kRagdollLayer;
        part.transform().SetPosition(position);
        part.AddComponent<BoxCollider>().size = size;
        part.AddComponent<Rigidbody>().mass = 2;
        if (parent) {
            auto& j = part.AddComponent<ConfigurableJoint>();
            j.connectedBody = parent->GetComponent<Rigidbody>();
            // The world joint point becomes local to this part, so the part must already stand at
            // its final position. For the head at y 1.65 with its joint at 1.52, the anchor lies
            // 0.13 below the centre.
            j.anchor = part.transform().InverseTransformPoint(joint);
            j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Limited;
            j.lowAngularXLimit = -40;
            j.highAngularXLimit = 40;
            j.angularYLimit = j.angularZLimit = 40;
        }
        return part;
    }

    // Hangs a hand from a kinematic body placed exactly where the hand is now, so the hand must be
    // in position before this call. The anchor gets no collider, so neither the thrown boxes nor
    // the ray can hit it.
    void Pin(GameObject& hand) {
        GameObject& anchor = engine.scene().CreateObject(hand.name + "Anchor");
        anchor.transform().SetPosition(hand.transform().position());
        anchor.AddComponent<Rigidbody>().isKinematic = true;
        anchor.AddComponent<ConfigurableJoint>().connectedBody = hand.GetComponent<Rigidbody>();
    }

    explicit Arena(int extra) {
        Scene& scene = engine.scene();
        GameObject& floor = scene.CreateObject("Floor");
        // The floor is 1 thick, so a centre at -0.5 puts its top at y 0. The shins, the lowest
        // parts, end at 0.36 - 0.17 = 0.19 above it.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {20, 1, 20};

        // The root has no parent, so its empty joint point is never read. Parents are created
        // before their children: four parts here and five on each side make 14.
        GameObject& hips = Part("Hips", nullptr, {0, 1.0f, 0}, {0.3f, 0.2f, 0.2f}, {});
        GameObject& spine = Part("Spine", &hips, {0, 1.2f, 0}, {0.28f, 0.2f, 0.18f}, {0, 1.1f, 0});
        GameObject& chest = Part("Chest", &spine, {0, 1.4f, 0}, {0.34f, 0.2f, 0.2f}, {0, 1.3f, 0});
        Part("Head", &chest, {0, 1.65f, 0}, {0.2f, 0.24f, 0.2f}, {0, 1.52f, 0});
        for (int side : {-1, 1}) {
            // Mirrors the limbs across x. The upper arm, 0.3 long and centred at 0.33, has its
            // joint at 0.18, its inner end.
            const float s = static_cast<float>(side);
            const std::string n = side < 0 ? "L" : "R";
            GameObject& upper = Part("UpperArm" + n, &chest, {0.33f * s, 1.45f, 0}, {0.3f, 0.1f, 0.1f},
                                     {0.18f * s, 1.45f, 0});
            GameObject& lower = Part("LowerArm" + n, &upper, {0.63f * s, 1.45f, 0}, {0.3f, 0.09f, 0.09f},
                                     {0.48f * s, 1.45f, 0});
            GameObject& hand =
                Part("Hand" + n, &lower, {0.85f * s, 1.45f, 0}, {0.12f, 0.08f, 0.1f}, {0.78f * s, 1.45f, 0});
            GameObject& thigh =
                Part("Thigh" + n, &hips, {0.1f * s, 0.72f, 0}, {0.12f, 0.36f, 0.12f}, {0.1f * s, 0.9f, 0});
            Part("Shin" + n, &thigh, {0.1f * s, 0.36f, 0}, {0.1f, 0.34f, 0.1f}, {0.1f * s, 0.54f, 0});
            Pin(hand);
        }

        // An odd count gives the spare box to the thrown group: 5 extra make 2 sweepers and 3
        // thrown boxes.
        for (int i = 0; i < extra / 2; ++i) {
            GameObject& sweeper = scene.CreateObject("Sweeper" + std::to_string(i));
            auto& box = sweeper.AddComponent<BoxCollider>();
            box.size = {0.2f, 0.2f, 0.5f};
            box.isTrigger = true;
            sweeper.AddComponent<Rigidbody>().isKinematic = true;
            sweepers.push_back(&sweeper);
        }
        for (int i = 0; i < extra - extra / 2; ++i) {
            GameObject& box = scene.CreateObject("Thrown" + std::to_string(i));
            box.AddComponent<BoxCollider>().size = {0.15f, 0.15f, 0.4f};
            thrown.push_back(&box.AddComponent<Rigidbody>());
        }
        engine.Frame(kStep);  // activates the scene: every component joins the world
    }

    // Expects consecutive step numbers: a throw happens on an exact multiple of 50, so a skipped
    // step could lose one.
    void Move(int step) {
        const float t = static_cast<float>(step) * kStep;
        for (size_t i = 0; i < sweepers.size(); ++i) {
            // The index shifts the phase by one radian per sweeper, so they do not cross the body
            // together. Ten of them stand at heights 0.5 to 1.58.
            const float phase = t * 2 + static_cast<float>(i);
            sweepers[i]->transform().SetPosition(
                {std::sin(phase) * 1.2f, 0.5f + 0.12f * static_cast<float>(i), std::cos(phase) * 0.3f});
        }
        // The offset of 5 steps per box spreads the throws: box 0 goes at step 0, box 9 at step 5
        // and box 1 at step 45.
        for (size_t i = 0; i < thrown.size(); ++i) {
            // Each box is thrown again every second, from a ring around the body.
            if ((step + static_cast<int>(i) * 5) % 50 != 0) continue;
            // Ten boxes 0.6 radians apart cover 5.4 of the circle's 6.28, so no two start from the
            // same point.
            const float angle = static_cast<float>(i) * 0.6f;
            const Vector3 from{std::sin(angle) * 3, 1.2f, std::cos(angle) * 3};
            thrown[i]->transform().SetPosition(from);
            // Start and target share the height 1.2 and lie 3 apart, so the vector to normalize is
            // never zero and the throw is level. At 12 units a second a box needs about 0.25 s to
            // reach the centre.
            thrown[i]->SetVelocity(glm::normalize(Vector3{0, 1.2f, 0} - from) * 12.0f);
        }
    }
};

// Steps the world directly instead of through Engine::Frame, so the rest of a frame is not timed.
// Move is inside the timed loop and its cost counts.
void BM_PhysicsStep(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    PhysicsWorld& world = arena.engine.Get<PhysicsWorld>();
    int step = 0;
    for (auto _ : state) {
        arena.Move(step++);
        world.PhysicsStep(kStep);
        world.AfterPhysicsStep();
    }
    // The label leaves out the two kinematic hand anchors.
    state.SetLabel(std::to_string(14 + state.range(0)) + " moving bodies");
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The tap's body test: a 100-unit ray that only sees the "Ragdoll" layer.
void BM_RagdollRaycast(benchmark::State& state) {
    Arena arena(20);
    PhysicsWorld& world = arena.engine.Get<PhysicsWorld>();
    int i = 0;
    for (auto _ : state) {
        // Sweeps x from -1.0 to 1.0 in steps of 0.1 and starts over after 21 rays. As built, the
        // hands end at 0.85 + 0.06 = 0.91, so the outermost rays pass the body and misses are
        // timed too.
        const float x = static_cast<float>(i++ % 21 - 10) * 0.1f;
        benchmark::DoNotOptimize(world.Raycast({x, 1.3f, -10}, {0, 0, 1}, 100, 1u << kRagdollLayer,
                                               QueryTriggerInteraction::Ignore));
    }
}
BENCHMARK(BM_RagdollRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
