/*
 * Loads a JSON scene through the scene loader, lets physics run for two seconds, then checks both
 * component fields and where the bodies ended up. The objects exercise different behaviours side
 * by side: resting contact, an ignored layer pair, a disabled collider and a joint. Position
 * checks depend on the simulated time, so they have to follow it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/scene/SceneLoader.h"

namespace engine::physics_test {
namespace {

namespace fs = std::filesystem;

// The physics components as a scene file sets them up.
constexpr const char* kScene = R"({
  "scene": "Main",
  "layers": {"Weapon": 8},
  "objects": [
    {"name": "Physics", "components": [
      {"type": "PhysicsSettings", "ignoredLayerPairs": [{"a": "Weapon", "b": "Ground"}]}]},
    {"name": "Floor", "layer": "Ground", "position": [0, 0, 0],
     "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
    {"name": "Crate", "position": [-2, 2, 0],
     "components": [{"type": "BoxCollider", "center": [0, 0.25, 0], "size": [1, 0.5, 1]},
                    {"type": "Rigidbody", "mass": 3, "angularDrag": 0.5, "constraints": 112}]},
    {"name": "Knife", "layer": "Weapon", "position": [2, 2, 0],
     "components": [{"type": "BoxCollider", "isTrigger": false, "size": [0.2, 0.2, 0.6]},
                    {"type": "Rigidbody"}]},
    {"name": "Ghost", "position": [4, 2, 0],
     "components": [{"type": "BoxCollider", "enabled": false}, {"type": "Rigidbody", "useGravity": false}]},
    {"name": "Hand", "position": [0, 4, 0],
     "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}, {"type": "Rigidbody"}]},
    {"name": "Anchor", "position": [0, 4, 0],
     "components": [{"type": "Rigidbody", "isKinematic": true},
                    {"type": "ConfigurableJoint", "connectedBody": {"ref": "Hand"},
                     "angularXMotion": "Limited", "lowAngularXLimit": -20, "highAngularXLimit": 20}]}
  ]
})";

TEST_F(PhysicsTest, SceneFileSetsTheReflectedFields) {
    const fs::path dir = fs::temp_directory_path() / ("physics-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir / "templates");
    // The temporary stream closes at the end of this statement, so the whole text is written out
    // before LoadScene opens the file.
    std::ofstream(dir / "Main.json") << kScene;
    LoadScene(scene(), dir / "Main.json", dir / "templates");
    fs::remove_all(dir);

    Seconds(2);

    GameObject& crate = *scene().Find("Crate");
    EXPECT_FLOAT_EQ(Body(crate).mass, 3);
    // The scene gives this as the plain integer 112, which has to arrive as the matching enum
    // value.
    EXPECT_EQ(Body(crate).constraints, RigidbodyConstraints::FreezeRotation);
    // Its box sits 0.25 above the origin and is 0.5 tall: the origin rests on the floor's top.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // The floor spans y -0.5 to 0.5, so a Knife below -2 has gone right through it.
    EXPECT_LT(scene().Find("Knife")->transform().position().y, -2.0f);  // Weapon and Ground ignore each other
    EXPECT_FLOAT_EQ(scene().Find("Ghost")->transform().position().y, 2);
    // The ray covers y 10 down to 2.5, so the floor's top at 0.5 is out of reach and cannot cause
    // a hit.
    EXPECT_FALSE(Physics::Raycast({4, 10, 0}, {0, -1, 0}, 7.5f));

    const auto& joint = *scene().Find("Anchor")->GetComponent<ConfigurableJoint>();
    EXPECT_EQ(joint.connectedBody.get(), &Body(*scene().Find("Hand")));
    EXPECT_EQ(joint.angularXMotion, ConfigurableJointMotion::Limited);
    // The scene doesn't set xMotion, so this checks the default.
    EXPECT_EQ(joint.xMotion, ConfigurableJointMotion::Locked);
    // Knife falls with the same bare Rigidbody, so Hand staying at 4 shows that the joint to the
    // kinematic Anchor holds it up.
    EXPECT_NEAR(scene().Find("Hand")->transform().position().y, 4.0f, 0.01f);
}

}  // namespace
}  // namespace engine::physics_test
