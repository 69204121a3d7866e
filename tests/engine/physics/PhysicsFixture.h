/*
 * Gives physics tests an engine of their own, steps it by whole frames and fills its scene with
 * box objects. SetUp has to run first, because the scene and the stepping both go through the
 * engine it creates. TearDown destroys that engine, so references obtained from its scene must not
 * be used afterwards. Contacts are gathered by a behaviour that a test attaches to an object and
 * reads once the steps are done.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_test {

enum class Carrier { Static, Dynamic, Kinematic };

// Remembers every contact its object receives.
class ContactLog : public Behaviour {
  public:
    std::vector<std::string> triggers;  // names of the other colliders' objects
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name); }
    void OnCollisionEnter(const Collision& collision) override { collisions.push_back(collision); }
};

// A real engine stepping whole frames of one fixed step (0.02 s) each.
class PhysicsTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        // Lines left by an earlier test could otherwise satisfy a Log::Contains check in this one.
        Log::ClearLines();
        engine_ = std::make_unique<Engine>(1, "Main");
    }
    void TearDown() override { engine_.reset(); }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine_->Frame(kStep);
    }
    // Adding a half before the cast rounds to the nearest whole step, so 0.5 s gives 25 even if
    // the quotient falls just under it.
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

    // A box collider on a new object; with a rigid body unless static.
    GameObject& Box(const std::string& name, const Vector3& position, const Vector3& size = {1, 1, 1},
                    Carrier carrier = Carrier::Static, bool trigger = false, Transform* parent = nullptr) {
        GameObject& object = scene().CreateObject(name, parent);
        object.transform().SetPosition(position);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        if (carrier != Carrier::Static)
            object.AddComponent<Rigidbody>().isKinematic = carrier == Carrier::Kinematic;
        return object;
    }

    // The object must have a rigid body; a Carrier::Static box gets none.
    static Rigidbody& Body(GameObject& object) { return *object.GetComponent<Rigidbody>(); }
    static BoxCollider& Shape(GameObject& object) { return *object.GetComponent<BoxCollider>(); }
    static ContactLog& Listen(GameObject& object) { return object.AddComponent<ContactLog>(); }

  private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine::physics_test
