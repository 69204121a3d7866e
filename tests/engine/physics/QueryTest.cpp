/*
 * Checks ray casts and closest-point queries against boxes whose faces lie at distances that can
 * be worked out by hand. Many tests cast along z and compare the object hit and the distance to
 * its face, which is the box's centre less half its depth. The parameterised suites run one test
 * body over a table of named cases. Several tests change an object and cast without stepping the
 * engine in between, so the query itself has to bring the world up to date.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

namespace engine::physics_test {
namespace {

// The layer must lie in 0 to 31, the bits of the mask; Bit(8) is 256.
constexpr uint32_t Bit(int layer) {
    return 1u << layer;
}

// Along +z from the origin: a trigger at 3, a static box at 5, one on layer 8 at 10 and a
// floating body on "Ragdoll" (6) at 15; each 1 unit deep.
class PhysicsRaycastTest : public PhysicsTest {
  protected:
    // With half a unit of depth in front of each centre, the front faces are at z = 2.5, 4.5, 9.5
    // and 14.5.
    void SetUp() override {
        PhysicsTest::SetUp();
        sensor = &Box("Sensor", {0, 0, 3}, {1, 1, 1}, Carrier::Static, true);
        near = &Box("Near", {0, 0, 5});
        far = &Box("Far", {0, 0, 10});
        far->layer = 8;
        part = &Box("Part", {0, 0, 15}, {1, 1, 1}, Carrier::Dynamic);
        part->layer = 6;
        // Without gravity the part stays on the line of the ray however many steps a test runs.
        Body(*part).useGravity = false;
        Steps(1);
    }
    GameObject* sensor = nullptr;
    GameObject* near = nullptr;
    GameObject* far = nullptr;
    GameObject* part = nullptr;
};

// One cast from the origin and what it should meet; distance is compared only when a hit is
// expected.
struct RayCase {
    const char* name;
    Vector3 direction;
    float maxDistance;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    float distance;
};

class PhysicsRaycastCases : public PhysicsRaycastTest, public ::testing::WithParamInterface<RayCase> {};

// The rays that hit run along +z from the origin, so the hit point's z equals the distance, and
// the front face's normal points back along -z.
TEST_P(PhysicsRaycastCases, HitsTheNearestColliderTheRayMaySee) {
    const RayCase& c = GetParam();
    const std::optional<RaycastHit> hit =
        Physics::Raycast({0, 0, 0}, c.direction, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
        // The message is evaluated only when the expectation fails, which is when hit holds a
        // value to dereference.
        EXPECT_FALSE(hit.has_value()) << hit->collider->gameObject().name;
        return;
    }
    // Has to be an ASSERT: the lines below dereference the hit.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name, c.expected);
    // Distance is in world units whatever the length of the direction: {0, 0, 7} still gives 4.5,
    // not 4.5 / 7.
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

// The two reach cases bracket the front face at 4.5: a ray of 4.4 misses it and one of 4.6 meets
// it. The mask cases show that a collider outside the mask does not block the ray, since Near
// stands in front of both Far and Part. An empty mask or a zero direction gives no hit.
INSTANTIATE_TEST_SUITE_P(
    Rays, PhysicsRaycastCases,
    ::testing::Values(
        RayCase{"NearestSolid",
                {0, 0, 1},
                Physics::kInfinity,
                Physics::kAllLayers,
                QueryTriggerInteraction::Ignore,
                "Near",
                4.5f},
        RayCase{"NotUnitDirection",
                {0, 0, 7},
                Physics::kInfinity,
                Physics::kAllLayers,
                QueryTriggerInteraction::Ignore,
                "Near",
                4.5f},
        RayCase{"TriggerWhenAsked",
                {0, 0, 1},
                100,
                Physics::kAllLayers,
                QueryTriggerInteraction::Collide,
                "Sensor",
                2.5f},
        RayCase{"ShortOfTheNearest",
                {0, 0, 1},
                4.4f,
                Physics::kAllLayers,
                QueryTriggerInteraction::Ignore,
                nullptr,
                0},
        RayCase{"JustReachesTheNearest",
                {0, 0, 1},
                4.6f,
                Physics::kAllLayers,
                QueryTriggerInteraction::Ignore,
                "Near",
                4.5f},
        RayCase{"MaskSkipsToLayer8", {0, 0, 1}, 100, Bit(8), QueryTriggerInteraction::Ignore, "Far", 9.5f},
        RayCase{"RagdollOnly", {0, 0, 1}, 100, Bit(6), QueryTriggerInteraction::Ignore, "Part", 14.5f},
        RayCase{"RagdollBeyondReach", {0, 0, 1}, 14, Bit(6), QueryTriggerInteraction::Ignore, nullptr, 0},
        RayCase{"EmptyMask", {0, 0, 1}, 100, 0, QueryTriggerInteraction::Ignore, nullptr, 0},
        RayCase{
            "OtherWay", {0, 0, -1}, 100, Physics::kAllLayers, QueryTriggerInteraction::Ignore, nullptr, 0},
        RayCase{"ZeroDirection",
                {0, 0, 0},
                100,
                Physics::kAllLayers,
                QueryTriggerInteraction::Ignore,
                nullptr,
                0}),
    [](const auto& info) { return std::string(info.param.name); });

// The named layer's mask lets the ray pass Near and Far and reach Part, the one object here with a
// rigid body.
TEST_F(PhysicsRaycastTest, ReportsTheBodyAndWorksFromARay) {
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    const auto hit = Physics::Raycast(ray, 100, scene().layers().GetMask({"Ragdoll"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody.get(), &Body(*part));
    EXPECT_EQ(&hit->transform(), &part->transform());
    // With the default arguments the trigger is passed over and Near is hit, which has no rigid
    // body to report.
    const auto wall = Physics::Raycast(ray);
    ASSERT_TRUE(wall);
    EXPECT_FALSE(wall->rigidbody);
}

TEST_F(PhysicsRaycastTest, DeactivatedAndDisabledCollidersAreNotHitAndComeBack) {
    // No step follows the switch, so the next cast has to leave Near out by itself.
    near->SetActive(false);
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Far");

    Shape(*far).SetEnabled(false);
    part->SetActive(false);
    // Only the sensor is still active here, and a default cast does not report triggers.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));

    near->SetActive(true);
    part->SetActive(true);
    // Near is back in front of Part, so the mask is needed to show that Part has returned as well.
    hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Bit(6));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Part");
    hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Near");
}

TEST_F(PhysicsRaycastTest, RayStartingInsideAColliderPassesOutOfIt) {
    // The origin is the centre of Near; the collider around the start is not reported, so the next
    // one along the ray is.
    const auto hit = Physics::Raycast({0, 0, 5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Far");
}

TEST_F(PhysicsRaycastTest, SeesObjectsMovedByCodeBeforeAnyStep) {
    // The front face moves from 4.5 to 1.5, and a world still holding the old pose would answer
    // 4.5.
    near->transform().SetPosition({0, 0, 2});
    const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastOnABodyRespectsEachCollidersLayer) {
    // A body whose front collider is on layer 9 and whose rear child is on "Ragdoll".
    GameObject& body = Box("Body", {0, 0, 5}, {1, 1, 1}, Carrier::Kinematic);
    body.layer = 9;
    // Rear has no rigid body of its own and belongs to the one on its parent, which is why the hit
    // below reports Body's.
    GameObject& rear = Box("Rear", {0, 0, 7}, {1, 1, 1}, Carrier::Static, false, &body.transform());
    rear.layer = 6;
    Steps(1);
    // The mask is applied to the single collider, not to the whole body: the front box on layer 9
    // is skipped and the ray goes on to the rear one at 7 - 0.5 = 6.5.
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Bit(6));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &Shape(rear));
    EXPECT_EQ(hit->rigidbody.get(), &Body(body));
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
    // The default mask includes layer 9, so the front box is now the nearest.
    hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &Shape(body));
}

TEST_F(PhysicsTest, CollidersFollowTheLossyScale) {
    GameObject& parent = scene().CreateObject("Parent");
    parent.transform().SetLocalScale({2, 3, 4});
    // Box places its object in world coordinates, so the parent's scale stretches the child but
    // leaves its centre at z = 10. It then reaches from z = 8 to 12.
    Box("Child", {0, 0, 10}, {1, 1, 1}, Carrier::Static, false, &parent.transform());
    Steps(1);
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);  // half depth 0.5 × 4
    // Cast from behind: from z = 20 to the rear face at 12 is 8. The heights 1.4 and 1.6 lie on
    // either side of the top edge at 1.5.
    hit = Physics::Raycast({0, 1.4f, 20}, {0, 0, -1});
    ASSERT_TRUE(hit);  // half height 1.5
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 1.6f, 20}, {0, 0, -1}));
}

// The expected point is the query point clamped on each axis to the half extents (1, 2, 3): (4,
// -9, 8) becomes (1, -2, 3), and a point inside stays as it is.
struct ClosestCase {
    const char* name;
    Vector3 local;     // the query point, in the box's local frame
    Vector3 expected;  // the answer, in the same frame
};

class PhysicsClosestPoint : public PhysicsTest, public ::testing::WithParamInterface<ClosestCase> {};

TEST_P(PhysicsClosestPoint, OnARotatedScaledBox) {
    const ClosestCase& c = GetParam();
    GameObject& parent = scene().CreateObject("Parent");
    // An even scale keeps the rotated box a true box; an uneven one on the parent would shear it.
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& object = Box("Box", {1, 2, 3}, {1, 2, 3}, Carrier::Static, false, &parent.transform());
    object.transform().SetEulerAngles({30, 45, 10});
    BoxCollider& box = Shape(object);
    // Moves the box off its object's origin, so an answer worked out from the object's position
    // instead of the collider's centre would be wrong.
    box.center = {0.5f, 0, 0};
    // Half extents in world units: (1, 2, 3); the local frame below is unscaled, about the centre.
    const Transform& t = object.transform();
    const Vector3 middle = box.worldCenter();
    // Applies only the rotation, not the scale, so the table's lengths are world units.
    auto world = [&](const Vector3& v) { return middle + t.rotation() * v; };
    const Vector3 answer = box.ClosestPoint(world(c.local));
    const Vector3 expected = world(c.expected);
    EXPECT_NEAR(answer.x, expected.x, 1e-4f);
    EXPECT_NEAR(answer.y, expected.y, 1e-4f);
    EXPECT_NEAR(answer.z, expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Points, PhysicsClosestPoint,
                         ::testing::Values(ClosestCase{"Inside", {0.5f, -1, 2}, {0.5f, -1, 2}},
                                           ClosestCase{"OffOneFace", {5, 0.5f, 0}, {1, 0.5f, 0}},
                                           ClosestCase{"OffAnEdge", {-3, 0, -7}, {-1, 0, -3}},
                                           ClosestCase{"OffACorner", {4, -9, 8}, {1, -2, 3}},
                                           ClosestCase{"OnTheSurface", {1, 2, 3}, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The world skips colliders whose transforms and fields stayed the same; each change after a quiet
// spell must still reach it. The target sits under a holder, its front face at z = 4.5.
struct QuietCase {
    const char* name;
    Carrier carrier;
    std::function<void(GameObject& holder, BoxCollider& box)> change;
    float front;  // where a ray along +z from the origin meets it; negative: not at all
};

class PhysicsAfterQuiet : public PhysicsTest, public ::testing::WithParamInterface<QuietCase> {};

// Casts twice after the change, once before a step and once after it, so a step that puts the old
// state back is caught too.
TEST_P(PhysicsAfterQuiet, TheChangeReachesTheWorld) {
    const QuietCase& c = GetParam();
    GameObject& holder = scene().CreateObject("Holder");
    GameObject& target = Box("Target", {0, 0, 5}, {1, 1, 1}, c.carrier, false, &holder.transform());
    // A falling body would never be quiet and would leave the ray's line.
    if (c.carrier == Carrier::Dynamic) Body(target).useGravity = false;
    // These steps change nothing, which gives the world the chance to start skipping the collider.
    Steps(3);
    c.change(holder, Shape(target));
    for (int round = 0; round < 2; ++round) {  // by the query's own sync, then after a step
        SCOPED_TRACE(round);
        const std::optional<RaycastHit> hit = Physics::Raycast(
            {0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore);
        // A negative front stands for a miss, so having a hit must agree with its sign.
        ASSERT_EQ(hit.has_value(), c.front >= 0);
        if (hit) EXPECT_NEAR(hit->distance, c.front, 1e-3f);
        Steps(1);
    }
}

// The two cases with -1 expect a miss: the default ray layers leave out layer 2, and the cast
// ignores triggers.
INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsAfterQuiet,
    ::testing::Values(QuietCase{"Unchanged", Carrier::Static, [](GameObject&, BoxCollider&) {}, 4.5f},
                      QuietCase{"HolderMoved", Carrier::Static,
                                [](GameObject& h, BoxCollider&) {
                                    // The child goes along with its holder to z = 7, so its front
                                    // is at 6.5.
                                    h.transform().SetPosition({0, 0, 2});
                                },
                                6.5f},
                      QuietCase{"HolderScaled", Carrier::Static,
                                [](GameObject& h, BoxCollider&) {
                                    // The scale doubles the child's offset as well as its size:
                                    // centre at 10, half depth 1, front at 9.
                                    h.transform().SetLocalScale({2, 2, 2});
                                },
                                9.0f},
                      QuietCase{"BoxResized", Carrier::Static,
                                [](GameObject&, BoxCollider& b) {
                                    // Half the new depth is 1.5, so the front comes forward to 5 -
                                    // 1.5 = 3.5.
                                    b.size = {1, 1, 3};
                                },
                                3.5f},
                      QuietCase{"BoxCentreMoved", Carrier::Static,
                                [](GameObject&, BoxCollider& b) {
                                    // Only the collider shifts, its centre from 5 to 6; the
                                    // transform stays unchanged, so watching transforms alone
                                    // would miss it.
                                    b.center = {0, 0, 1};
                                },
                                5.5f},
                      QuietCase{"LayerIgnoredByTheRay", Carrier::Static,
                                [](GameObject&, BoxCollider& b) { b.gameObject().layer = 2; }, -1},
                      QuietCase{"MadeATrigger", Carrier::Static,
                                [](GameObject&, BoxCollider& b) { b.isTrigger = true; }, -1},
                      QuietCase{"KinematicHolderMoved", Carrier::Kinematic,
                                [](GameObject& h, BoxCollider&) {
                                    // The body's own local position is unchanged; the move has to
                                    // be noticed through its parent.
                                    h.transform().SetPosition({0, 0, 2});
                                },
                                6.5f},
                      QuietCase{"KinematicBoxResized", Carrier::Kinematic,
                                [](GameObject&, BoxCollider& b) {
                                    // A body's shape has to be updated too, not just its pose.
                                    b.size = {1, 1, 3};
                                },
                                3.5f},
                      QuietCase{"DynamicHolderMoved", Carrier::Dynamic,
                                [](GameObject& h, BoxCollider&) {
                                    // The simulation normally writes a dynamic body's pose, so the
                                    // step between the casts must not put the old one back.
                                    h.transform().SetPosition({0, 0, 2});
                                },
                                6.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::physics_test
