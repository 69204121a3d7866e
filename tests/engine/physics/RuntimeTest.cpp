/*
 * Drives the physics world through changes made while it runs: switching bodies and colliders,
 * destroying objects inside contact reports, extreme inputs, reparenting and frozen axes. Tests
 * place objects with Box, reach their parts through Body and Shape, advance time with Steps or
 * Seconds, then compare transforms, velocities and recorded contacts. A setting changed between
 * steps is judged only after at least one further step, so the order of change, step and reading
 * matters. Expected heights come from half sizes: a unit crate on a floor one unit thick and
 * centred at 0 rests at 0.5 + 0.5 = 1.0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <bullet/LinearMath/btAlignedAllocator.h>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/world/BulletMemory.h"

namespace engine::physics_test {
namespace {

// Adds nothing to the shared fixture; it gives these tests their own suite name and is the base of
// the parameterised suites below.
class PhysicsRuntimeTest : public PhysicsTest {};

TEST_F(PhysicsRuntimeTest, SwitchingIsKinematicFreezesAndReleasesTheBody) {
    GameObject& box = Box("Crate", {0, 10, 0}, {1, 1, 1}, Carrier::Dynamic);
    Seconds(0.5f);
    Body(box).isKinematic = true;
    // One step lets the body take up the kinematic flag before its height is recorded. Reading the
    // height earlier could include a last bit of falling and break the exact comparison.
    Steps(1);
    const float held = box.transform().position().y;
    Seconds(1);
    EXPECT_FLOAT_EQ(box.transform().position().y, held);

    Body(box).isKinematic = false;
    Seconds(0.5f);
    // Half a second of free fall from rest covers about 1.2 units, so 0.5 proves the release with
    // room to spare.
    EXPECT_LT(box.transform().position().y, held - 0.5f);
}

TEST_F(PhysicsRuntimeTest, FloorSwitchedToTriggerLetsTheBodyThroughAndReportsTheOverlap) {
    GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
    // Starts 0.2 above its resting height of 1.0, so it really falls and lands, which gives
    // exactly one collision report before the floor changes.
    GameObject& box = Box("Crate", {0, 1.2f, 0}, {1, 1, 1}, Carrier::Dynamic);
    ContactLog& log = Listen(box);
    Seconds(1);
    ASSERT_EQ(log.collisions.size(), 1u);

    Shape(floor).isTrigger = true;
    Seconds(1);
    // Starting from rest at 1.0, a second of free fall ends near -3.9. Anything still holding the
    // crate up would keep it above -1.
    EXPECT_LT(box.transform().position().y, -1.0f);
    ASSERT_EQ(log.triggers.size(), 1u);
    EXPECT_EQ(log.triggers[0], "Floor");

    // Solid again: the crate (now below) is not caught, and a new crate lands on it.
    Shape(floor).isTrigger = false;
    // At x = 3 the new crate is clear of the first one's path but still over the floor, which
    // reaches to x = 5.
    GameObject& next = Box("Next", {3, 1.5f, 0}, {1, 1, 1}, Carrier::Dynamic);
    Seconds(1);
    EXPECT_NEAR(next.transform().position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsRuntimeTest, DisabledColliderAndDisabledBodyTakeNoPart) {
    GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
    // Placed exactly at its resting height, so any drop seen later comes from the floor being
    // switched off and not from settling.
    GameObject& box = Box("Crate", {0, 1.0f, 0}, {1, 1, 1}, Carrier::Dynamic);
    GameObject& frozen = Box("Frozen", {3, 5, 0}, {1, 1, 1}, Carrier::Dynamic);
    Body(frozen).SetEnabled(false);  // its collider is static meanwhile
    Seconds(0.5f);
    EXPECT_NEAR(box.transform().position().y, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(frozen.transform().position().y, 5);

    Shape(floor).SetEnabled(false);
    Body(frozen).SetEnabled(true);
    Seconds(0.5f);
    // Both drop about 1.2 units in the half second: the crate from 1.0 to about -0.2, the released
    // one from 5 to about 3.8.
    EXPECT_LT(box.transform().position().y, 0.0f);
    EXPECT_LT(frozen.transform().position().y, 4.0f);
}

TEST_F(PhysicsRuntimeTest, DeactivatedBodyStopsAndComesBackAtRest) {
    GameObject& box = Box("Crate", {0, 10, 0}, {1, 1, 1}, Carrier::Dynamic);
    Seconds(0.5f);
    // Makes sure there is speed to lose (about 4.9 by now); without it the zero check below would
    // prove nothing.
    ASSERT_LT(Body(box).velocity().y, -4.0f);
    box.SetActive(false);
    Seconds(0.5f);
    const float hidden = box.transform().position().y;
    box.transform().SetPosition({0, 20, 0});  // a pool hands it out somewhere else
    box.SetActive(true);
    // Checked before any step, so the speed must already be gone when SetActive returns.
    EXPECT_EQ(Body(box).velocity(), vec3::zero);
    Steps(1);
    // From rest, a step first adds g·dt to the speed and then moves by speed·dt, so the first drop
    // is 9.81 × 0.02² ≈ 0.004. A leftover speed of 4.9 would add about 0.1, far outside the
    // tolerance.
    EXPECT_NEAR(box.transform().position().y, 20 - 9.81f * kStep * kStep, 1e-3f);
    EXPECT_LT(hidden, 10.0f);
}

TEST_F(PhysicsRuntimeTest, DestroyedObjectsLeaveTheWorld) {
    GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& box = Box("Crate", {0, 1.0f, 0}, {1, 1, 1}, Carrier::Dynamic);
    GameObject& other = Box("Other", {3, 1.0f, 0}, {1, 1, 1}, Carrier::Dynamic);
    Seconds(0.2f);
    scene().Destroy(other);
    scene().Destroy(floor);
    Seconds(0.5f);
    EXPECT_LT(box.transform().position().y, 0.0f);
    // The ray runs down x = 3, through where both the second crate and the floor were. The
    // surviving crate at x = 0 is out of its way, so a hit could only come from a destroyed
    // object.
    EXPECT_FALSE(Physics::Raycast({3, 10, 0}, {0, -1, 0}));
}

// Destroys whatever it touches, and its own object too, from inside the report.
// Switching a collider off and on again must leave the world exactly as a new collider would.
struct SwitchCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    const char* target;  // Floor or Blade
    Vector3 size;        // set while switched off
    bool trigger;        // set while switched off
};

// Plays one scripted scene in two ways, reusing the collider or replacing it, and returns what
// happened as plain values so that the two runs can be compared after the first scene is gone.
class PhysicsColliderSwitch : public PhysicsRuntimeTest, public ::testing::WithParamInterface<SwitchCase> {
  protected:
    struct Outcome {
        Vector3 position;
        Quaternion rotation;
        // Names in the order they were reported, so a different order counts as a difference too.
        std::vector<std::string> crateTriggers, bladeTriggers;
        size_t crateCollisions = 0;
    };

    // Switches the target off and, a few steps later, back on (or replaces it by a new collider).
    Outcome Run(bool replace) {
        const SwitchCase& c = GetParam();
        GameObject& floor = Box("Floor", {0, 0, 0}, {4, 0.2f, 4});
        GameObject& crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, Carrier::Dynamic);
        GameObject& blade = Box("Blade", {-3, 0.6f, 0}, {0.3f, 0.3f, 2}, Carrier::Kinematic, true);
        ContactLog& crateLog = Listen(crate);
        ContactLog& bladeLog = Listen(blade);
        GameObject& target = std::string(c.target) == "Floor" ? floor : blade;
        // A pointer, because in replace mode it moves on to the newest collider; the second round
        // then switches off that one and not the original.
        BoxCollider* collider = &Shape(target);
        int step = 0;
        // The step counter carries on across calls, so the blade moves 0.1 a step without a jump,
        // whatever is being switched. It starts at x = -3 and is level with the crate's x = 0 when
        // the counter is 30.
        const auto run = [&](int count) {
            for (int i = 0; i < count; ++i, ++step) {
                blade.transform().SetPosition({-3 + 0.1f * static_cast<float>(step), 0.6f, 0});
                Steps(1);
            }
        };
        // Two rounds, so that a collider which has already come back once is switched off and on
        // again.
        for (int round = 0; round < 2; ++round) {
            run(20);
            collider->SetEnabled(false);
            run(3);
            if (replace) {
                // The old collider stays on the object, switched off. The new one gets its size
                // and trigger flag below before any step runs, so the world never steps with its
                // default values.
                BoxCollider& fresh = target.AddComponent<BoxCollider>();
                fresh.center = collider->center;
                collider = &fresh;
            }
            // Shared by both modes: the reused collider is changed while it is off, and the new
            // one receives the same values, which leaves reuse or replacement as the only
            // difference.
            collider->size = c.size;
            collider->isTrigger = c.trigger;
            collider->SetEnabled(true);
        }
        run(40);
        return {crate.transform().position(), crate.transform().rotation(), crateLog.triggers,
                bladeLog.triggers, crateLog.collisions.size()};
    }
};

TEST_P(PhysicsColliderSwitch, SwitchedOnAgainActsAsANewCollider) {
    const Outcome switched = Run(false);
    // Rebuilds the fixture by hand so that the second run starts from an equally new scene. The
    // outcome holds copies, so it outlives the first one; the framework's own SetUp and TearDown
    // still pair up around these two calls.
    TearDown();
    SetUp();
    const Outcome replaced = Run(true);
    // Compared bit by bit, with no tolerance: even 0.0 against -0.0 would fail. The two runs must
    // therefore do the same arithmetic in the same order.
    EXPECT_EQ(0, std::memcmp(&switched.position, &replaced.position, sizeof(Vector3)));
    EXPECT_EQ(0, std::memcmp(&switched.rotation, &replaced.rotation, sizeof(Quaternion)));
    EXPECT_EQ(switched.crateTriggers, replaced.crateTriggers);
    EXPECT_EQ(switched.bladeTriggers, replaced.bladeTriggers);
    EXPECT_EQ(switched.crateCollisions, replaced.crateCollisions);
    // Two runs in which nothing touched would also be equal, so at least one blade trigger or
    // crate collision is required.
    EXPECT_FALSE(switched.bladeTriggers.empty() && switched.crateCollisions == 0);
}

// Covers a collider that returns unchanged, one with a new shape (the thicker floor raises its top
// from 0.1 to 0.2), and a switch between solid and trigger in each direction.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsColliderSwitch,
                         ::testing::Values(SwitchCase{"FloorSame", "Floor", {4, 0.2f, 4}, false},
                                           SwitchCase{"FloorResized", "Floor", {3, 0.4f, 3}, false},
                                           SwitchCase{"FloorBecomesTrigger", "Floor", {4, 0.2f, 4}, true},
                                           SwitchCase{"BladeSame", "Blade", {0.3f, 0.3f, 2}, true},
                                           SwitchCase{"BladeBecomesSolid", "Blade", {0.3f, 0.3f, 2}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRuntimeTest, ColliderDestroyedOrOutlivingTheWorldWhileSwitchedOff) {
    GameObject& gate = Box("Gate", {0, 0, 0}, {1, 1, 1}, Carrier::Static, true);
    GameObject& wall = Box("Wall", {3, 0, 0});
    // Lets both colliders enter the world first, so that switching them off has something to take
    // out.
    Steps(2);
    Shape(gate).SetEnabled(false);
    Shape(wall).SetEnabled(false);
    Steps(1);
    scene().Destroy(Shape(gate));
    Steps(2);
    // Put right where the gate was, with gravity off to keep it there: anything left of the
    // destroyed trigger would show up in the log.
    GameObject& crate = Box("Crate", {0, 0, 0}, {1, 1, 1}, Carrier::Dynamic);
    Body(crate).useGravity = false;
    ContactLog& log = Listen(crate);
    Steps(3);
    EXPECT_TRUE(log.triggers.empty());
    EXPECT_TRUE(log.collisions.empty());
}  // the wall's collider is still switched off when the world goes

// Bullet's memory comes from the world's pools: every block keeps Bullet's alignment and its size.
// Every small size too: a pool may hand out blocks less aligned than asked for (libstdc++'s 24-byte
// blocks are 8-aligned whatever the request said).
TEST_F(PhysicsRuntimeTest, BulletBlocksFromThePoolsAreAlignedAndWhole) {
    struct Ask {
        size_t size;
        int alignment;
    };
    physics_detail::UseBulletPools();  // as the first world does: this test may be the first to run
    // Mixes small and large blocks with several alignments, including one (128) that is larger
    // than its block (48).
    std::vector<Ask> asks{{24, 16}, {100, 16}, {1000, 64}, {70000, 16}, {48, 128}};
    for (size_t size = 1; size <= 64; ++size) asks.push_back({size, 16});
    for (int round = 0; round < 2; ++round) {  // the second round takes freed blocks again
        std::vector<unsigned char*> blocks;
        for (size_t i = 0; i < asks.size(); ++i) {
            auto* block = static_cast<unsigned char*>(btAlignedAlloc(asks[i].size, asks[i].alignment));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % static_cast<uintptr_t>(asks[i].alignment), 0u);
            // Fills the whole block with its own mark. There are 5 + 64 = 69 requests, so the
            // marks 1 to 69 fit in a byte and stay distinct; a block written over by a later one
            // shows a foreign mark.
            std::memset(block, static_cast<int>(i + 1), asks[i].size);
            blocks.push_back(block);
        }
        // No block overlaps another (or the sizes kept in front of them).
        for (size_t i = 0; i < blocks.size(); ++i)
            for (size_t k = 0; k < asks[i].size; ++k) ASSERT_EQ(blocks[i][k], i + 1) << i;
        // Freed only after all have been checked: the blocks must be alive together for an overlap
        // to show, and the next round then finds them returned.
        for (unsigned char* block : blocks) btAlignedFree(block);
    }
    // Freeing null must be accepted and do nothing, as with free().
    btAlignedFree(nullptr);
}

class Demolisher : public Behaviour {
  public:
    // Both requests are made while the contact is still being reported, the touched object first
    // and then the one this component sits on.
    void OnCollisionEnter(const Collision& collision) override {
        scene().Destroy(collision.gameObject());
        scene().Destroy(gameObject());
    }
};

TEST_F(PhysicsRuntimeTest, ObjectsDestroyedByAContactHandlerAreGoneByTheNextStep) {
    Box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& a = Box("A", {0, 1.1f, 0}, {1, 1, 1}, Carrier::Dynamic);
    Box("B", {0, 2.2f, 0}, {1, 1, 1}, Carrier::Dynamic);  // lands on A in the same moment
    a.AddComponent<Demolisher>();
    Seconds(1);
    EXPECT_EQ(scene().Find("A"), nullptr);
    EXPECT_EQ(scene().Find("Floor"), nullptr);
    // B must survive, as only A and what A touched are destroyed. With nothing left beneath it, it
    // falls from 2.2 to well below 0 within the second.
    ASSERT_NE(scene().Find("B"), nullptr);
    EXPECT_LT(scene().Find("B")->transform().position().y, 0.0f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // along x after one step, for a push of 10 on a mass of 2
};

class PhysicsForceModes : public PhysicsRuntimeTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForceModes, ChangeTheVelocityAsTheirModeSays) {
    GameObject& box = Box("Crate", {0, 0, 0}, {1, 1, 1}, Carrier::Dynamic);
    Body(box).mass = 2;
    // Without gravity or any contact, the push is the only thing that changes the velocity.
    Body(box).useGravity = false;
    Body(box).angularDrag = 0;
    Steps(1);
    Body(box).AddForce({10, 0, 0}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(Body(box).velocity().x, GetParam().expectedSpeed, 1e-4f);
    // A force that stayed on would be added again here: the Force case would read 0.2 instead of
    // 0.1.
    Steps(1);  // forces last one step only
    EXPECT_NEAR(Body(box).velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// Force and Impulse are divided by the mass of 2, the other two are not; Force and Acceleration
// act over one step of 0.02, the other two at once. That gives 0.1, 0.2, 5 and 10.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRuntimeTest, PushOffCentreAlsoTurnsTheBody) {
    GameObject& box = Box("Crate", {0, 0, 0}, {1, 1, 1}, Carrier::Dynamic);
    Body(box).useGravity = false;
    Steps(1);
    // The linear part is the same as for a push through the centre: an impulse of 1 gives speed 1,
    // so the body's mass is 1 here. A unit cube of that mass has inertia 1/6, so the turn is about
    // 0.5 × 6 = 3 radians per second.
    Body(box).AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(Body(box).velocity().z, 1.0f, 1e-4f);
    // r × F = (0.5, 0, 0) × (0, 0, 1) = (0, -0.5, 0): a turn about -y.
    EXPECT_LT(Body(box).angularVelocity().y, -0.5f);
    EXPECT_NEAR(Body(box).angularVelocity().x, 0, 1e-4f);
}

TEST_F(PhysicsRuntimeTest, HugeAndNonFiniteInputsKeepTheWorldSane) {
    Box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& box = Box("Crate", {0, 1.0f, 0}, {1, 1, 1}, Carrier::Dynamic);
    Steps(1);
    // Finite, so it is not refused like the values below, but its square exceeds the largest float
    // (about 3.4e38). A speed limit that squares the vector in floats would get infinity.
    Body(box).AddForce({1e30f, 1e30f, 0}, ForceMode::Impulse);
    Body(box).AddTorque({0, 1e30f, 0}, ForceMode::Impulse);
    Body(box).AddForce({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Body(box).SetVelocity({std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_TRUE(Log::Contains("ignored a non-finite value"));
    Steps(1);
    const Vector3 v = Body(box).velocity();
    // Also catches NaN, since a comparison with NaN is false and the check then fails.
    EXPECT_LE(glm::length(v), Rigidbody::kMaxSpeed + 1e-2f);
    EXPECT_LE(glm::length(Body(box).angularVelocity()), Rigidbody::kMaxAngularSpeed + 1e-3f);
    Seconds(2);
    const Vector3 p = box.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Two seconds and one step at top speed cover 2.02 × kMaxSpeed; 2.1 leaves a little room for
    // the starting offset.
    EXPECT_LE(glm::length(p), Rigidbody::kMaxSpeed * 2.1f);

    // A transform that code broke is left out until it is sane again.
    GameObject& broken = Box("Broken", {5, 5, 5}, {1, 1, 1}, Carrier::Dynamic);
    broken.transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Steps(2);
    EXPECT_TRUE(Log::Contains("Broken has a non-finite position"));
    broken.transform().SetPosition({5, 5, 5});
    Steps(1);
    // One step from rest drops it only about 0.004, which is enough to show that it is simulated
    // again.
    EXPECT_LT(broken.transform().position().y, 5.0f);
}

TEST_F(PhysicsRuntimeTest, FastThrownBoxDoesNotTunnelThroughAThinPart) {
    GameObject& part = Box("Part", {0, 0, 5}, {0.4f, 0.4f, 0.1f});
    ContactLog& log = Listen(part);
    GameObject& knife = Box("Knife", {0, 0, 0}, {0.1f, 0.1f, 0.3f}, Carrier::Dynamic);
    Body(knife).useGravity = false;
    // Knife length and part thickness make 0.4 together, a third of one step's travel, so looking
    // only at the positions after each step could miss the hit.
    Body(knife).SetVelocity({0, 0, 60});  // 1.2 units a step
    Seconds(0.3f);
    EXPECT_EQ(log.collisions.size(), 1u);
    // Unhindered, it would be near z = 18 by now; it must not even pass the part's centre.
    EXPECT_LT(knife.transform().position().z, 5.0f);
}

// Sticks into what it hits, as a thrown weapon does: parented, stopped, kinematic, collider off.
class Sticky : public Behaviour {
  public:
    // The object must carry both a Rigidbody and a BoxCollider, since the two pointers are used
    // directly.
    void OnCollisionEnter(const Collision& collision) override {
        transform().SetParent(&collision.transform());
        auto* body = GetComponent<Rigidbody>();
        body->SetVelocity(vec3::zero);
        body->SetAngularVelocity(vec3::zero);
        body->isKinematic = true;
        GetComponent<BoxCollider>()->SetEnabled(false);
    }
};

TEST_F(PhysicsRuntimeTest, StuckWeaponFollowsTheBodyPartItHit) {
    GameObject& part = Box("Part", {0, 0, 3}, {1, 1, 1}, Carrier::Dynamic);
    Body(part).useGravity = false;
    // Heavy, so the light weapon's hit hardly moves it.
    Body(part).mass = 50;
    GameObject& weapon = Box("Weapon", {0, 0, 0}, {0.2f, 0.2f, 0.6f}, Carrier::Kinematic);
    weapon.AddComponent<Sticky>();
    Steps(1);
    // Thrown: made dynamic and given a velocity in the same frame.
    Body(weapon).isKinematic = false;
    Body(weapon).useGravity = false;
    Body(weapon).SetVelocity({0, 0, 10});
    // The weapon's tip starts at z = 0.3 and the part's near face is at 2.5: 2.2 units at speed 10
    // take about 0.22 seconds, so the hit falls well inside this time.
    Seconds(0.5f);
    ASSERT_EQ(weapon.transform().parent(), &part.transform());
    ASSERT_TRUE(Body(weapon).isKinematic);
    // Taken once it has stuck; from here on the local position must not change, however the part
    // moves.
    const Vector3 offset = weapon.transform().localPosition();

    Body(part).SetVelocity({2, 0, 0});
    Seconds(1);
    EXPECT_GT(part.transform().position().x, 1.5f);
    EXPECT_LT(glm::length(weapon.transform().localPosition() - offset), 1e-4f);
    // Compares in world space as well, through the part's full transform, so a turn of the part
    // must carry the weapon with it.
    EXPECT_LT(glm::length(weapon.transform().position() - part.transform().TransformPoint(offset)), 1e-4f);
}

TEST_F(PhysicsRuntimeTest, BodyUnderAMovedRotatedScaledParentWritesItsWorldPose) {
    GameObject& floor = Box("Floor", {0, 0, 0}, {20, 1, 20});
    (void)floor;
    GameObject& rig = scene().CreateObject("Rig");
    rig.transform().SetPosition({1, 2, 3});
    rig.transform().SetEulerAngles({0, 90, 0});
    rig.transform().SetLocalScale({2, 2, 2});
    // The position is in world space even with a parent: the crate starts directly above the rig,
    // and the checks expect its x and z to stay at 1 and 3.
    GameObject& box = Box("Crate", {1, 4, 3}, {1, 1, 1}, Carrier::Dynamic, false, &rig.transform());
    Seconds(2);
    // Scaled to 2 units, it rests with its centre 1 above the floor's top.
    EXPECT_NEAR(box.transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(box.transform().position().x, 1.0f, 0.01f);
    EXPECT_NEAR(box.transform().position().z, 3.0f, 0.01f);
    EXPECT_EQ(box.transform().parent(), &rig.transform());

    // Moving the parent by code carries the body along with it.
    rig.transform().SetPosition({6, 2, 3});
    // The rig moved by 5 along x at the same height, so the crate goes from x = 1 to 6 and stays
    // on the floor, which reaches to x = 10.
    Seconds(1);
    EXPECT_NEAR(box.transform().position().x, 6.0f, 0.02f);
    EXPECT_NEAR(box.transform().position().y, 1.5f, 0.03f);
}

TEST_F(PhysicsRuntimeTest, NestedBodiesEachKeepTheirOwnSimulatedPose) {
    Box("Floor", {0, 0, 0}, {20, 1, 20});
    GameObject& hips = Box("Hips", {-2, 3, 0}, {1, 1, 1}, Carrier::Dynamic);
    GameObject& leg = Box("Leg", {2, 5, 0}, {1, 1, 1}, Carrier::Dynamic, false, &hips.transform());
    // Keeps both upright, so that landing cannot tip them and change their resting height of 1.0.
    // A turn of the hips would also swing the leg's inherited pose.
    Body(hips).constraints = Body(leg).constraints = RigidbodyConstraints::FreezeRotation;
    // Short enough that both are still in the air: they drop about 0.8, which leaves the hips near
    // 2.2.
    Seconds(0.4f);
    // Both fall freely: the leg has dropped as far as the hips, not twice as far.
    EXPECT_NEAR(3 - hips.transform().position().y, 5 - leg.transform().position().y, 0.01f);
    Seconds(2);
    EXPECT_NEAR(hips.transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(leg.transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(leg.transform().position().x, 2.0f, 0.01f);
}

TEST_F(PhysicsRuntimeTest, ConstraintsFreezeAxes) {
    GameObject& box = Box("Crate", {0, 5, 0}, {1, 1, 1}, Carrier::Dynamic);
    Body(box).constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    // Only the x part may act. The upward 3 and gravity both fall on the frozen y axis, and the
    // spin set next is blocked by the frozen rotation.
    Body(box).SetVelocity({1, 3, 0});
    Body(box).SetAngularVelocity({0, 2, 0});
    Seconds(1);
    // Compared as exact floats, since a frozen axis must not drift at all, while x travels 1 unit
    // in the second.
    EXPECT_FLOAT_EQ(box.transform().position().y, 5);
    EXPECT_NEAR(box.transform().position().x, 1.0f, 0.01f);
    EXPECT_TRUE(SameRotation(box.transform().rotation(), kIdentity));
}

}  // namespace
}  // namespace engine::physics_test
