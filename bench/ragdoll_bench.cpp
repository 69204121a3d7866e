// One fixed step of the game's character: the Character template (14 jointed parts with muscles,
// hung by its hands), alone or with 20 extra boxes thrown at it from all sides over a floor.
// Each iteration is one engine frame of one fixed step: muscles, physics, contacts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

struct CharacterArena {
    std::unique_ptr<Engine> engine;
    std::vector<Rigidbody*> boxes;
    std::mt19937 random{7};

    explicit CharacterArena(int extra) {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / "ragdoll_bench_scene.json";
        std::ofstream(file) << R"({"scene": "Bench", "objects": [
            {"template": "Character", "name": "Character", "position": [0, 2.2, 0]},
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}
        ]})";
        engine = std::make_unique<Engine>(1, "Bench");
        const std::string assets = std::string(RA_SOURCE_DIR) + "/assets";
        LoadScene(engine->scene(), file, assets + "/templates");
        std::filesystem::remove(file);
        for (int i = 0; i < extra; ++i) {
            GameObject& box = engine->scene().CreateObject("Box" + std::to_string(i));
            box.AddComponent<BoxCollider>().size = {0.25f, 0.25f, 0.25f};
            boxes.push_back(&box.AddComponent<Rigidbody>());
            Throw(*boxes.back());
        }
        for (int i = 0; i < 100; ++i) engine->Frame(kStep);  // settle into the hanging pose
    }

    // From a point on a ring around the character towards its chest.
    void Throw(Rigidbody& box) {
        std::uniform_real_distribution<float> angle(0, 2 * kPi), height(0.5f, 2.0f);
        const float a = angle(random);
        const Vector3 from(3 * std::cos(a), height(random), 3 * std::sin(a));
        box.transform().SetPosition(from);
        box.SetVelocity(glm::normalize(Vector3(0, 1.5f, 0) - from) * 6.0f + Vector3(0, 2, 0));
        box.SetAngularVelocity({0, 0, 0});
    }

    void Step() {
        engine->Frame(kStep);
        // Boxes that came to rest on the floor are thrown again, so the load stays the same.
        for (Rigidbody* box : boxes)
            if (box->transform().position().y < 0.2f && glm::length(box->velocity()) < 0.5f) Throw(*box);
    }
};

void CharacterStep(benchmark::State& state) {
    CharacterArena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) arena.Step();
    state.SetLabel(std::to_string(state.range(0)) + " extra boxes");
}
BENCHMARK(CharacterStep)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
