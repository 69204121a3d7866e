#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsFixture.h"

namespace engine::physics_test {

namespace {

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

// A hand hanging from a kinematic anchor, as the character's hands do.
class PhysicsJointTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        hand = &Box("Hand", {0, 4, 0}, {0.3f, 0.3f, 0.3f}, Carrier::Dynamic);
        anchor = &scene().CreateObject("Anchor");
        anchor->transform().SetPosition({0, 4, 0});
        anchor->AddComponent<Rigidbody>().isKinematic = true;
        joint = &anchor->AddComponent<ConfigurableJoint>();
        joint->connectedBody = &Body(*hand);
    }
    GameObject* hand = nullptr;
    GameObject* anchor = nullptr;
    ConfigurableJoint* joint = nullptr;
};

TEST_F(PhysicsJointTest, HoldsTheConnectedBodyAtTheAnchorUnderGravity) {
    Seconds(2);
    EXPECT_LT(Distance(hand->transform().position(), {0, 4, 0}), 0.01f) << hand->transform().position().y;
    EXPECT_LT(glm::length(Body(*hand).velocity()), 0.05f);
    // The connected side's anchor was configured where the anchor stood: the hand's own origin.
    EXPECT_LT(glm::length(joint->connectedAnchor), 1e-4f);
}

TEST_F(PhysicsJointTest, LoosenedThenPinnedAgainWhereTheBodyIs) {
    Seconds(0.5f);
    joint->connectedBody = nullptr;  // let go
    Seconds(0.5f);
    const Vector3 fallen = hand->transform().position();
    EXPECT_LT(fallen.y, 3.0f);

    // Move the anchor to the hand and connect it again: the hand stays there.
    anchor->transform().SetPosition(fallen);
    joint->connectedBody = &Body(*hand);
    Body(*hand).SetVelocity({0, 0, 0});
    Seconds(1);
    EXPECT_LT(Distance(hand->transform().position(), fallen), 0.02f);
}

// A joint is built again when a field changes what the world makes of it, and only then. A rebuild
// configures the connected anchor again, overwriting what was put there while it is automatic (and
// while it is automatic, putting something there changes nothing).
TEST_F(PhysicsJointTest, RebuiltWhenAFieldChangesAndOnlyThen) {
    using M = ConfigurableJointMotion;
    struct Case {
        const char* name;
        void (*change)(ConfigurableJoint&);
        bool rebuilt;
    };
    const Case cases[] = {
        {"nothing", [](ConfigurableJoint&) {}, false},
        {"the same axis again", [](ConfigurableJoint& j) { j.axis = Vector3(1, 0, 0); }, false},
        {"-0 for a limit of 0", [](ConfigurableJoint& j) { j.linearLimit = -0.0f; }, false},
        {"not a number, read as 0, for 0", [](ConfigurableJoint& j) { j.angularZLimit = NAN; }, false},
        {"anchor", [](ConfigurableJoint& j) { j.anchor.y += 0.01f; }, true},
        {"axis",
         [](ConfigurableJoint& j) {
             j.axis = {0, 0, 1};
         },
         true},
        {"secondary axis",
         [](ConfigurableJoint& j) {
             j.secondaryAxis = {1, 0, 0};
         },
         true},
        {"x motion", [](ConfigurableJoint& j) { j.xMotion = M::Limited; }, true},
        {"y motion", [](ConfigurableJoint& j) { j.yMotion = M::Limited; }, true},
        {"z motion", [](ConfigurableJoint& j) { j.zMotion = M::Limited; }, true},
        {"angular x motion", [](ConfigurableJoint& j) { j.angularXMotion = M::Limited; }, true},
        {"angular y motion", [](ConfigurableJoint& j) { j.angularYMotion = M::Limited; }, true},
        {"angular z motion", [](ConfigurableJoint& j) { j.angularZMotion = M::Limited; }, true},
        {"linear limit", [](ConfigurableJoint& j) { j.linearLimit = 0.1f; }, true},
        {"low angular x limit", [](ConfigurableJoint& j) { j.lowAngularXLimit = -20; }, true},
        {"high angular x limit", [](ConfigurableJoint& j) { j.highAngularXLimit = 20; }, true},
        {"angular y limit", [](ConfigurableJoint& j) { j.angularYLimit = 30; }, true},
        {"angular z limit", [](ConfigurableJoint& j) { j.angularZLimit = 40; }, true},
        {"enable collision", [](ConfigurableJoint& j) { j.enableCollision = true; }, true},
    };
    const Vector3 mark(9, 9, 9);
    Steps(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        joint->connectedAnchor = mark;
        Steps(2);
        ASSERT_EQ(joint->connectedAnchor, mark);
        c.change(*joint);
        Steps(2);
        EXPECT_EQ(joint->connectedAnchor != mark, c.rebuilt);
    }
    // Given by hand, the connected anchor is a field like the others.
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedAnchor = {0, 0.01f, 0};
    Steps(2);
    joint->autoConfigureConnectedAnchor = true;
    Steps(2);
    EXPECT_NE(joint->connectedAnchor, Vector3(0, 0.01f, 0)) << "automatic again: configured again";
}

TEST_F(PhysicsJointTest, KinematicAnchorMovedByCodeDragsTheBody) {
    Seconds(0.2f);
    for (int i = 1; i <= 50; ++i) {
        anchor->transform().SetPosition({i * 0.02f, 4, 0});
        Steps(1);
    }
    Seconds(1);
    EXPECT_LT(Distance(hand->transform().position(), {1, 4, 0}), 0.02f);
}

TEST_F(PhysicsJointTest, ConnectedBodyLeavingAndDestroyedDoesNotBreakTheJoint) {
    Seconds(0.2f);
    hand->SetActive(false);
    Seconds(0.2f);
    hand->SetActive(true);
    Seconds(0.5f);
    EXPECT_LT(Distance(hand->transform().position(), {0, 4, 0}), 0.01f);
    scene().Destroy(*hand);
    Seconds(0.2f);
    EXPECT_FALSE(joint->connectedBody);
    scene().Destroy(*anchor);
    Seconds(0.2f);
}

TEST_F(PhysicsTest, JointWithoutABodyOfItsOwnHoldsToTheWorldAtItsObject) {
    GameObject& weight = Box("Weight", {2, 1, 0}, {0.5f, 0.5f, 0.5f}, Carrier::Dynamic);
    GameObject& hook = scene().CreateObject("Hook");
    hook.transform().SetPosition({2, 1, 0});
    auto& joint = hook.AddComponent<ConfigurableJoint>();
    joint.connectedBody = &Body(weight);
    Seconds(1);
    EXPECT_LT(Distance(weight.transform().position(), {2, 1, 0}), 0.01f);
    hook.transform().SetPosition({2, 2, 0});  // the world side follows its object
    Seconds(1);
    EXPECT_LT(Distance(weight.transform().position(), {2, 2, 0}), 0.01f);
}

TEST_F(PhysicsTest, JointWithoutConnectedBodyPinsItsOwnBodyToTheWorld) {
    GameObject& lamp = Box("Lamp", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, Carrier::Dynamic);
    lamp.AddComponent<ConfigurableJoint>().anchor = {0, 0.5f, 0};  // hangs from a point above its centre
    Body(lamp).SetVelocity({1, 0, 0});
    Seconds(3);
    // A pendulum of length 0.5 about (0, 3.5, 0): it swings but never leaves its circle.
    EXPECT_NEAR(Distance(lamp.transform().TransformPoint({0, 0.5f, 0}), {0, 3.5f, 0}), 0.0f, 0.01f);
    EXPECT_NEAR(Distance(lamp.transform().position(), {0, 3.5f, 0}), 0.5f, 0.01f);
}

TEST_F(PhysicsTest, JoinedBodiesDoNotCollideUntilAskedOrUntilTheJointGoes) {
    // Two overlapping boxes joined only to stop them colliding (every motion free).
    auto pair = [&](const std::string& name, float z) {
        GameObject& a = Box(name + "A", {0, 0, z}, {1, 1, 1}, Carrier::Dynamic);
        GameObject& b = Box(name + "B", {0.5f, 0, z}, {1, 1, 1}, Carrier::Dynamic);
        Body(a).useGravity = Body(b).useGravity = false;
        auto& joint = b.AddComponent<ConfigurableJoint>();
        joint.connectedBody = &Body(a);
        joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion::Free;
        return std::pair<GameObject*, ConfigurableJoint*>(&b, &joint);
    };
    auto [apart, apartJoint] = pair("Apart", 0);
    apartJoint->enableCollision = true;
    auto [together, togetherJoint] = pair("Together", 5);
    Seconds(1);
    auto gap = [&](GameObject& b) {
        return glm::length(b.transform().position() -
                           scene().Find(b.name.substr(0, b.name.size() - 1) + "A")->transform().position());
    };
    EXPECT_GT(gap(*apart), 0.95f);
    EXPECT_NEAR(gap(*together), 0.5f, 1e-3f);

    togetherJoint->SetEnabled(false);
    Seconds(1);
    EXPECT_GT(gap(*together), 0.95f);
}

struct AngularCase {
    const char* name;
    ConfigurableJointMotion motion;
    float limit;    // degrees, for Limited
    float minDrop;  // the lowest the bar's far end gets below the pivot within 2 s
    float maxDrop;
};

class PhysicsJointAngularMotion : public PhysicsTest, public ::testing::WithParamInterface<AngularCase> {};

TEST_P(PhysicsJointAngularMotion, DecidesHowFarAHeldBarSwingsDown) {
    const AngularCase& c = GetParam();
    // A bar from the pivot at x = 0 to x = 2, held at its left end; z is the swing axis.
    GameObject& bar = Box("Bar", {1, 4, 0}, {2, 0.2f, 0.2f}, Carrier::Dynamic);
    GameObject& pivot = scene().CreateObject("Pivot");
    pivot.transform().SetPosition({0, 4, 0});
    pivot.AddComponent<Rigidbody>().isKinematic = true;
    auto& joint = pivot.AddComponent<ConfigurableJoint>();
    joint.connectedBody = &Body(bar);
    joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = c.motion;
    joint.angularYLimit = joint.angularZLimit = c.limit;
    joint.lowAngularXLimit = -c.limit;
    joint.highAngularXLimit = c.limit;
    float drop = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        drop = std::max(drop, 4 - bar.transform().TransformPoint({1, 0, 0}).y);
    }
    EXPECT_GE(drop, c.minDrop);
    EXPECT_LE(drop, c.maxDrop);
    EXPECT_LT(Distance(bar.transform().TransformPoint({-1, 0, 0}), {0, 4, 0}), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Motions, PhysicsJointAngularMotion,
    ::testing::Values(AngularCase{"Free", ConfigurableJointMotion::Free, 0, 1.9f, 2.05f},
                      AngularCase{"Locked", ConfigurableJointMotion::Locked, 0, 0, 0.05f},
                      // 30 degrees: the far end sinks 2 sin 30° = 1.
                      AngularCase{"Limited", ConfigurableJointMotion::Limited, 30, 0.9f, 1.15f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::physics_test
