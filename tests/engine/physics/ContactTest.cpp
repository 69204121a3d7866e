/*
 * Lets boxes fall, overlap and change in small scenes and checks which contacts are reported, to
 * whom and how often. Box builds an object with a collider and, by its Carrier, a body; Listen
 * hangs a log on it that gathers collisions and trigger entries. The logs hold entries, not
 * ongoing contact, so a lasting touch counts once until the pair parts and meets again. Layers,
 * triggers and the kinds of body decide whether a pair meets at all. Changes made between steps
 * show up in the steps that follow.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine::physics_test {
namespace {

// Adds nothing to the fixture; it names the suite and is the base of the trigger and layer suites.
class PhysicsContactTest : public PhysicsTest {};

TEST_F(PhysicsContactTest, FallingBoxLandsOnStaticBoxWithOneCollisionEach) {
    GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
    // Its centre drops 2 m, from 3 to 1, where its half height of 0.5 meets the floor's top at
    // 0.5. With gravity near 9.8 that is an impact at about 6.3 m/s.
    GameObject& box = Box("Crate", {0, 3, 0}, {1, 1, 1}, Carrier::Dynamic);
    ContactLog& floorLog = Listen(floor);
    ContactLog& boxLog = Listen(box);

    Seconds(3);  // falls for about 0.7 s, then rests

    EXPECT_NEAR(box.transform().position().y, 1.0f, 0.02f);
    EXPECT_LT(glm::length(Body(box).velocity()), 0.05f);
    // More than two seconds of resting add no entry. Asserted, since the next line indexes the
    // list.
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    const Collision& hit = boxLog.collisions[0];
    EXPECT_EQ(hit.collider.get(), &Shape(floor));
    EXPECT_FALSE(hit.rigidbody);  // the floor is static
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_GT(hit.GetContact(0).normal.y, 0.99f);  // from the floor towards the crate
    EXPECT_EQ(hit.GetContact(0).thisCollider.get(), &Shape(box));
    // The floor's velocity relative to the falling crate points up, about sqrt(2 g h).
    EXPECT_NEAR(hit.relativeVelocity.y, 6.2f, 0.4f);
    EXPECT_TRUE(boxLog.triggers.empty());

    // The same contact seen from the other side: the crate is now the other collider, and normal
    // and relative velocity change sign.
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    EXPECT_EQ(floorLog.collisions[0].collider.get(), &Shape(box));
    EXPECT_EQ(floorLog.collisions[0].rigidbody.get(), &Body(box));
    EXPECT_LT(floorLog.collisions[0].GetContact(0).normal.y, -0.99f);
    EXPECT_NEAR(floorLog.collisions[0].relativeVelocity.y, -6.2f, 0.4f);
}

TEST_F(PhysicsContactTest, PairThatSeparatesEntersAgain) {
    Box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& box = Box("Crate", {0, 1.2f, 0}, {1, 1, 1}, Carrier::Dynamic);
    ContactLog& log = Listen(box);
    Seconds(1);
    ASSERT_EQ(log.collisions.size(), 1u);

    // At 4 m/s upwards the crate is in the air for about 0.8 s, so it is down again well within
    // the two seconds.
    Body(box).SetVelocity({0, 4, 0});  // a hop
    Seconds(2);
    EXPECT_EQ(log.collisions.size(), 2u);
}

TEST_F(PhysicsContactTest, CollisionReachesTheBodyObjectAndNamesTheChildColliderThatTouched) {
    Box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& body = scene().CreateObject("Body");
    body.transform().SetPosition({0, 3, 0});
    // The body's object has no collider of its own; its shape is made up of the child boxes.
    body.AddComponent<Rigidbody>();
    // Box takes world positions even under a parent. The upper part's underside is at 3 and the
    // lower one's at 2, a gap of 1 that remains while rotation is frozen.
    GameObject& upper = Box("Upper", {0.6f, 3.5f, 0}, {1, 1, 1}, Carrier::Static, false, &body.transform());
    GameObject& lower = Box("Lower", {-0.6f, 2.5f, 0}, {1, 1, 1}, Carrier::Static, false, &body.transform());
    Body(body).constraints = RigidbodyConstraints::FreezeRotation;  // lands on the lower part only
    ContactLog& rootLog = Listen(body);
    ContactLog& lowerLog = Listen(lower);
    ContactLog& upperLog = Listen(upper);

    Seconds(2);

    // One landing is reported to the body's object and to the child that touched, but not to the
    // sibling.
    ASSERT_EQ(rootLog.collisions.size(), 1u);
    ASSERT_EQ(lowerLog.collisions.size(), 1u);
    EXPECT_TRUE(upperLog.collisions.empty());
    EXPECT_EQ(rootLog.collisions[0].GetContact(0).thisCollider.get(), &Shape(lower));
    // The lower part's centre rests on the floor's top.
    EXPECT_NEAR(lower.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(lower.transform().position().x, -0.6f, 0.01f);
}

TEST_F(PhysicsContactTest, BodiesOfSeveralCollidersMeetColliderByCollider) {
    // A kinematic table of two tiles, and a two-part body falling onto the left tile only.
    GameObject& table = scene().CreateObject("Table");
    // Kinematic, so the table stays in place under the falling body and gravity does not pull it
    // down.
    table.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& left = Box("LeftTile", {-2, 0, 0}, {2, 1, 2}, Carrier::Static, false, &table.transform());
    GameObject& right = Box("RightTile", {2, 0, 0}, {2, 1, 2}, Carrier::Static, false, &table.transform());
    GameObject& body = scene().CreateObject("Body");
    body.transform().SetPosition({-2, 3, 0});
    body.AddComponent<Rigidbody>().constraints = RigidbodyConstraints::FreezeRotation;
    GameObject& foot = Box("Foot", {-2, 2, 0}, {0.5f, 0.5f, 0.5f}, Carrier::Static, false, &body.transform());
    // A metre above the foot, so it stays clear of the tile when the foot has landed.
    Box("Head", {-2, 3, 0}, {0.5f, 0.5f, 0.5f}, Carrier::Static, false, &body.transform());
    ContactLog& leftLog = Listen(left);
    ContactLog& rightLog = Listen(right);
    ContactLog& tableLog = Listen(table);
    ContactLog& bodyLog = Listen(body);

    Seconds(2);

    // Tile top at 0.5 plus the foot's half height of 0.25.
    EXPECT_NEAR(foot.transform().position().y, 0.75f, 0.02f);
    ASSERT_EQ(leftLog.collisions.size(), 1u);
    EXPECT_TRUE(rightLog.collisions.empty());
    // The table hears of the contact through its left tile, once, although it owns two colliders.
    EXPECT_EQ(tableLog.collisions.size(), 1u);
    EXPECT_EQ(leftLog.collisions[0].collider.get(), &Shape(foot));
    EXPECT_EQ(leftLog.collisions[0].rigidbody.get(), body.GetComponent<Rigidbody>());
    ASSERT_EQ(bodyLog.collisions.size(), 1u);
    // Names the tile and not the table, because a collision identifies the collider; the body is a
    // separate field.
    EXPECT_EQ(bodyLog.collisions[0].collider.get(), &Shape(left));
    EXPECT_EQ(bodyLog.collisions[0].GetContact(0).thisCollider.get(), &Shape(foot));
}

TEST_F(PhysicsContactTest, LayerMatrixAppliesToEachColliderOfABody) {
    // The pair is floor layer 3 and ghost layer 9; the body's object and the solid part keep their
    // default layer.
    Physics::IgnoreLayerCollision(3, 9);
    GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
    floor.layer = 3;
    GameObject& body = scene().CreateObject("Body");
    body.transform().SetPosition({0, 3, 0});
    body.AddComponent<Rigidbody>().constraints = RigidbodyConstraints::FreezeRotation;
    GameObject& ghost = Box("Ghost", {0, 2, 0}, {1, 1, 1}, Carrier::Static, false, &body.transform());
    ghost.layer = 9;  // hangs below, but passes through the floor
    GameObject& solid = Box("Solid", {1.5f, 3, 0}, {1, 1, 1}, Carrier::Static, false, &body.transform());
    ContactLog& ghostLog = Listen(ghost);
    Seconds(2);
    // Shows which part carried the body: had the ghost landed, the body would have stopped at 2
    // with the solid part at 2 as well. Resting at 1 means the ghost hangs at 0, inside the floor.
    EXPECT_NEAR(solid.transform().position().y, 1.0f, 0.02f);
    EXPECT_TRUE(ghostLog.collisions.empty());
}

// entries is what each side's log should gain for one move into the other box, 0 where the pair
// does not meet.
struct TriggerCase {
    const char* name;
    Carrier trigger;  // what carries the trigger box
    Carrier other;    // what carries the box it is moved into
    int entries;
};

class PhysicsTriggerEntry : public PhysicsContactTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PhysicsTriggerEntry, MovedIntoAnotherBoxFiresOncePerSideWhileOverlapping) {
    const TriggerCase& c = GetParam();
    GameObject& target = Box("Target", {0, 0, 0}, {1, 1, 1}, c.other);
    // A static box has no body to configure. Without gravity a dynamic target stays at the origin,
    // where the sensor is sent.
    if (c.other != Carrier::Static) Body(target).useGravity = false;
    GameObject& sensor = Box("Sensor", {5, 0, 0}, {1, 1, 1}, c.trigger, true);
    if (c.trigger != Carrier::Static) Body(sensor).useGravity = false;
    ContactLog& targetLog = Listen(target);
    ContactLog& sensorLog = Listen(sensor);
    Steps(3);
    EXPECT_TRUE(sensorLog.triggers.empty());

    // Unit boxes overlap while their centres are less than 1 apart, so at 0.6 they share 0.4.
    sensor.transform().SetPosition({0.6f, 0, 0});  // moved by code, as a tween would
    Steps(5);
    // Five steps of overlap still give one entry per side.
    EXPECT_EQ(sensorLog.triggers.size(), static_cast<size_t>(c.entries));
    EXPECT_EQ(targetLog.triggers.size(), static_cast<size_t>(c.entries));
    if (c.entries > 0) {
        EXPECT_EQ(sensorLog.triggers[0], "Target");
        EXPECT_EQ(targetLog.triggers[0], "Sensor");
    }
    // A trigger pair reports to the trigger lists alone, even when one side is solid.
    EXPECT_TRUE(sensorLog.collisions.empty());
    EXPECT_TRUE(targetLog.collisions.empty());

    sensor.transform().SetPosition({5, 0, 0});
    // The steps outside are needed: a jump straight from 0.6 to -0.6 would never show the pair
    // apart, and there would be no second entry.
    Steps(2);
    sensor.transform().SetPosition({-0.6f, 0, 0});
    Steps(2);
    EXPECT_EQ(sensorLog.triggers.size(), static_cast<size_t>(2 * c.entries));
}

// A trigger needs a body on at least one side; kinematic is enough, but two static boxes stay
// silent.
INSTANTIATE_TEST_SUITE_P(
    Carriers, PhysicsTriggerEntry,
    ::testing::Values(TriggerCase{"StaticTriggerIntoBody", Carrier::Static, Carrier::Dynamic, 1},
                      TriggerCase{"KinematicTriggerIntoBody", Carrier::Kinematic, Carrier::Dynamic, 1},
                      TriggerCase{"KinematicTriggerIntoStatic", Carrier::Kinematic, Carrier::Static, 1},
                      TriggerCase{"StaticTriggerIntoStatic", Carrier::Static, Carrier::Static, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactTest, TriggerPassesThroughWithoutPushing) {
    GameObject& gate = Box("Gate", {0, 0, 0}, {4, 4, 0.2f}, Carrier::Static, true);
    GameObject& ball = Box("Ball", {0, 0, -2}, {0.5f, 0.5f, 0.5f}, Carrier::Dynamic);
    Body(ball).useGravity = false;
    // From z = -2 at 5 m/s the ball is at 3 after one second, unless the gate slows it.
    Body(ball).SetVelocity({0, 0, 5});
    ContactLog& gateLog = Listen(gate);
    Seconds(1);
    EXPECT_EQ(gateLog.triggers.size(), 1u);
    EXPECT_NEAR(ball.transform().position().z, 3.0f, 0.05f);
    // Position alone could hide a small push, so the speed is held to a tighter bound.
    EXPECT_NEAR(Body(ball).velocity().z, 5.0f, 1e-3f);
}

// lands says whether the crate should stop on the floor or fall through it.
struct LayerCase {
    const char* name;
    int boxLayer;
    int floorLayer;
    int ignoreA, ignoreB;  // -1: nothing ignored
    bool lands;
};

class PhysicsLayerMatrix : public PhysicsContactTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerMatrix, IgnoredPairsDoNotCollide) {
    const LayerCase& c = GetParam();
    // Set before the boxes exist; changing it under resting bodies is tested separately below.
    if (c.ignoreA >= 0) Physics::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
    GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
    floor.layer = c.floorLayer;
    GameObject& box = Box("Crate", {0, 2, 0}, {1, 1, 1}, Carrier::Dynamic);
    box.layer = c.boxLayer;
    ContactLog& log = Listen(box);
    Seconds(1.5f);
    if (c.lands) {
        EXPECT_NEAR(box.transform().position().y, 1.0f, 0.02f);
        EXPECT_EQ(log.collisions.size(), 1u);
    } else {
        // 1.5 s of free fall takes the crate some 11 m down, far past this bound.
        EXPECT_LT(box.transform().position().y, -2.0f);
        EXPECT_TRUE(log.collisions.empty());
    }
}

// An ignored pair works in both orders, and a layer can ignore itself. Ignoring 8 with 10 leaves 8
// against 9 alone.
INSTANTIATE_TEST_SUITE_P(Pairs, PhysicsLayerMatrix,
                         ::testing::Values(LayerCase{"NothingIgnored", 0, 0, -1, -1, true},
                                           LayerCase{"PairIgnored", 8, 9, 8, 9, false},
                                           LayerCase{"PairIgnoredOtherWayRound", 8, 9, 9, 8, false},
                                           LayerCase{"OtherPairIgnored", 8, 9, 8, 10, true},
                                           LayerCase{"SameLayerIgnored", 6, 6, 6, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactTest, MatrixAndLayerChangesApplyToBodiesAlreadyResting) {
    GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& a = Box("A", {-2, 1.0f, 0}, {1, 1, 1}, Carrier::Dynamic);
    GameObject& b = Box("B", {2, 1.0f, 0}, {1, 1, 1}, Carrier::Dynamic);
    floor.layer = 3;
    Seconds(0.5f);
    // Confirms both start from rest on the floor; otherwise a later fall would prove nothing.
    ASSERT_NEAR(a.transform().position().y, 1.0f, 0.02f);

    b.layer = 9;
    // A is still on its old layer and must stay up while B, now on 9, loses its support.
    Physics::IgnoreLayerCollision(3, 9);
    Seconds(1);
    EXPECT_NEAR(a.transform().position().y, 1.0f, 0.02f);
    EXPECT_LT(b.transform().position().y, -1.0f);
    // Asked in the reverse order of the call, as the matrix is symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 3));

    // Here the matrix stays as it is and the layer alone changes; the standing contact has to be
    // dropped all the same.
    a.layer = 9;
    Seconds(1);
    EXPECT_LT(a.transform().position().y, -1.0f);
    // Layers run from 0 to 31, so 32 is the first one refused.
    EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), std::out_of_range);
}

TEST_F(PhysicsContactTest, PhysicsSettingsIgnoresNamedPairsAndLogsUnknownNames) {
    scene().layers().SetName(8, "Weapon");
    GameObject& settings = scene().CreateObject("Physics");
    // The second pair has an unknown name; it is logged and skipped, and the first pair still
    // applies.
    settings.AddComponent<PhysicsSettings>().ignoredLayerPairs = {{"Weapon", "Ragdoll"},
                                                                  {"Weapon", "Nowhere"}};
    // The pairs are given by name and are in force after one step.
    Steps(1);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 6));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 8));
    // Ignoring a pair must not make either layer ignore itself.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(6, 6));
    EXPECT_TRUE(Log::Contains("no layer named \"Nowhere\""));
}

// Throws from its contact handler; the engine must log it and still serve the others.
class Faulty : public Behaviour {
  public:
    void OnCollisionEnter(const Collision&) override { throw std::runtime_error("bad landing"); }
};

TEST_F(PhysicsContactTest, ThrowingHandlerIsLoggedAndOthersStillHear) {
    GameObject& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& box = Box("Crate", {0, 1.3f, 0}, {1, 1, 1}, Carrier::Dynamic);
    // Sits on the same object as the crate's log, so the exception has to be contained per
    // component, not per object.
    box.AddComponent<Faulty>();
    ContactLog& boxLog = Listen(box);
    ContactLog& floorLog = Listen(floor);
    Seconds(1);
    EXPECT_EQ(boxLog.collisions.size(), 1u);
    EXPECT_EQ(floorLog.collisions.size(), 1u);
    // The log entry names the callback, the object and the exception's text.
    EXPECT_TRUE(Log::Contains("OnCollisionEnter on Crate: bad landing"));
}

// Takes a melee swing's first contact and then closes its window, as the weapons do.
class OneShot : public Behaviour {
  public:
    int hits = 0;
    // Changes its own collider while the step's contacts are still being handed out.
    void OnTriggerEnter(Collider&) override {
        ++hits;
        auto* box = GetComponent<BoxCollider>();
        box->isTrigger = false;
        box->SetEnabled(false);
    }
};

TEST_F(PhysicsContactTest, ColliderDisabledByAContactHandlerGetsNoMoreReportsFromThatStep) {
    // Left spans x from -0.65 to -0.15 and right from 0.15 to 0.65; the gap keeps them from
    // touching each other.
    GameObject& left = Box("Left", {-0.4f, 0, 0}, {0.5f, 1, 1}, Carrier::Dynamic);
    GameObject& right = Box("Right", {0.4f, 0, 0}, {0.5f, 1, 1}, Carrier::Dynamic);
    Body(left).useGravity = Body(right).useGravity = false;
    // Reaches from -1 to 1, across both parts, and waits 5 m above until it is moved.
    GameObject& blade = Box("Blade", {0, 5, 0}, {2, 0.2f, 0.2f}, Carrier::Kinematic, true);
    auto& shot = blade.AddComponent<OneShot>();
    Steps(2);
    blade.transform().SetPosition({0, 0, 0});  // touches both parts in the same step
    Steps(3);
    // Two overlaps begin in that step. The first report switches the collider off, so the second
    // is withheld, and the later steps add none.
    EXPECT_EQ(shot.hits, 1);
}

// Two overlapping boxes: do they meet? Whatever cannot move the other does not, unless one is a
// trigger; a body switched from kinematic to dynamic starts to.
struct PairCase {
    const char* name;
    Carrier a, b;
    bool bTrigger;
    bool aTurnsDynamic;  // after the first step
    bool meet;
};

// GoogleTest finds this by argument type and prints the name; without it a failing case would be
// shown as raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsPairRuleTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PhysicsPairRuleTest, OverlappingBoxesMeetOnlyWhenOneCanMoveTheOther) {
    const PairCase& c = GetParam();
    GameObject& a = Box("A", {0, 0, 0}, {1, 1, 1}, c.a);
    // Centres 0.5 apart make the unit boxes overlap from the very first step, so whether they meet
    // depends on their kinds alone.
    GameObject& b = Box("B", {0, 0.5f, 0}, {1, 1, 1}, c.b, c.bTrigger);
    if (c.a != Carrier::Static) Body(a).useGravity = false;
    if (c.b != Carrier::Static) Body(b).useGravity = false;
    ContactLog& log = Listen(a);
    Steps(1);
    // First shows that the pair is silent while A is kinematic, then switches it. The boxes do not
    // move in between, so the pair has to be judged anew because of the switch.
    if (c.aTurnsDynamic) {
        EXPECT_TRUE(log.collisions.empty());
        Body(a).isKinematic = false;
    }
    Steps(2);
    // Either list counts as meeting, which lets one check serve solid and trigger pairs.
    EXPECT_EQ(!log.collisions.empty() || !log.triggers.empty(), c.meet);
}

// A static trigger meets a kinematic box although neither can push the other, while the same pair
// without a trigger stays silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsPairRuleTest,
    ::testing::Values(
        PairCase{"KinematicAndStatic", Carrier::Kinematic, Carrier::Static, false, false, false},
        PairCase{"KinematicAndKinematic", Carrier::Kinematic, Carrier::Kinematic, false, false, false},
        PairCase{"KinematicAndDynamic", Carrier::Kinematic, Carrier::Dynamic, false, false, true},
        PairCase{"DynamicAndStatic", Carrier::Dynamic, Carrier::Static, false, false, true},
        PairCase{"KinematicAndStaticTrigger", Carrier::Kinematic, Carrier::Static, true, false, true},
        PairCase{"KinematicTurnedDynamicAndStatic", Carrier::Kinematic, Carrier::Static, false, true, true}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::physics_test
