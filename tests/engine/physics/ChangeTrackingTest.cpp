#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

namespace engine::physics_test {
namespace {

// The world keeps what it looked up about each collider (its body, its box) and the order it
// writes bodies back in from step to step; after any change the next step must use the new values.
class PhysicsChangeTest : public PhysicsTest {
  protected:
    // Straight down onto (x, z), from high above.
    static std::optional<RaycastHit> Down(float x, float z = 0) {
        return Physics::Raycast({x, 20, z}, {0, -1, 0});
    }
};

// Under an empty root "Rig" at the origin: a floating body "Carrier" with its own unit box, a
// body-less unit box "Riding" under it at x -5, and a body-less unit box "Loose" at x 5 under an empty
// "Holder". The body is dynamic without gravity: it stays put, but its transform is written at every
// step, as a ragdoll part's is.
TEST_F(PhysicsChangeTest, CollidersFollowChangesToTheirBoxBodyAndParents) {
    struct Layout {
        GameObject *rig, *carrier, *riding, *holder, *loose;
    };
    struct Case {
        const char* name;
        std::function<void(Layout&)> change;
        float x;            // where the ray looks down
        float top;          // the height it meets
        const char* owner;  // the attached body's object, or "" for static
    };
    const Case cases[] = {
        {"unchanged", [](Layout&) {}, 0, 0.5f, "Carrier"},
        {"the box grows",
         [](Layout& l) {
             Shape(*l.carrier).size = {1, 3, 1};
         },
         0, 1.5f, "Carrier"},
        {"the box moves off the centre",
         [](Layout& l) {
             Shape(*l.carrier).center = {0, 1, 0};
         },
         0, 1.5f, "Carrier"},
        {"the body's object is scaled",
         [](Layout& l) {
             l.carrier->transform().SetLocalScale({1, 2, 1});
         },
         0, 1.0f, "Carrier"},
        {"a parent above the body is scaled",
         [](Layout& l) {
             l.rig->transform().SetLocalScale({1, 4, 1});
         },
         0, 2.0f, "Carrier"},
        {"the loose box is put under the body",
         [](Layout& l) { l.loose->transform().SetParent(&l.carrier->transform()); }, 5, 0.5f, "Carrier"},
        {"its holder is put under the body",
         [](Layout& l) { l.holder->transform().SetParent(&l.carrier->transform()); }, 5, 0.5f, "Carrier"},
        {"a body comes on its holder",
         [](Layout& l) { l.holder->AddComponent<Rigidbody>().useGravity = false; }, 5, 0.5f, "Holder"},
        {"the riding box is taken off the body", [](Layout& l) { l.riding->transform().SetParent(nullptr); },
         -5, 0.5f, ""},
        {"the riding box is moved to the holder",
         [](Layout& l) { l.riding->transform().SetParent(&l.holder->transform()); }, -5, 0.5f, ""},
        {"the body is switched off", [](Layout& l) { Body(*l.carrier).SetEnabled(false); }, -5, 0.5f, ""},
        {"the body is destroyed", [](Layout& l) { l.carrier->scene().Destroy(Body(*l.carrier)); }, 0, 0.5f,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Layout l;
        l.rig = &scene().CreateObject("Rig");
        l.carrier = &Box("Carrier", {0, 0, 0}, {1, 1, 1}, Carrier::Dynamic, false, &l.rig->transform());
        Body(*l.carrier).useGravity = false;
        l.riding = &Box("Riding", {-5, 0, 0}, {1, 1, 1}, Carrier::Static, false, &l.carrier->transform());
        l.holder = &scene().CreateObject("Holder", &l.rig->transform());
        l.loose = &Box("Loose", {5, 0, 0}, {1, 1, 1}, Carrier::Static, false, &l.holder->transform());
        Steps(3);
        c.change(l);
        Steps(1);
        const auto hit = Down(c.x);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f);
        const Rigidbody* body = hit->rigidbody.get();
        EXPECT_EQ(body ? body->gameObject().name : "", c.owner);
    }
}

TEST_F(PhysicsChangeTest, ABoxGrowingOnAMovingBodyLiftsIt) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Carrier::Dynamic);
    Seconds(0.5f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    Shape(crate).size = {2, 2, 2};
    Seconds(1);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsChangeTest, ABodyPutUnderAnotherIsWrittenAfterIt) {
    // Two boxes falling side by side; the one made first becomes the other's child. Written before
    // its new parent, it would be dragged along by the parent's own fall and drop twice as fast.
    GameObject& child = Box("Child", {2, 10, 0}, {1, 1, 1}, Carrier::Dynamic);
    GameObject& parent = Box("Parent", {0, 10, 0}, {1, 1, 1}, Carrier::Dynamic);
    Seconds(0.2f);
    child.transform().SetParent(&parent.transform());
    Seconds(0.5f);
    EXPECT_LT(parent.transform().position().y, 8.5f);
    EXPECT_NEAR(child.transform().position().y, parent.transform().position().y, 1e-3f);
}

TEST_F(PhysicsChangeTest, ABodyTakenApartWhileItsPoseIsBrokenIsLeftOutUntilItIsSane) {
    GameObject& crate = Box("Crate", {0, 10, 0}, {1, 1, 1}, Carrier::Dynamic);
    GameObject& other = Box("Other", {3, 10, 0}, {1, 1, 1}, Carrier::Dynamic);
    Seconds(0.2f);
    Body(crate).mass = 5;  // rebuilt at the next step, if it can be
    crate.transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Steps(2);
    EXPECT_TRUE(Log::Contains("Crate has a non-finite position"));
    EXPECT_LT(other.transform().position().y, 9.8f) << "the rest goes on";
    crate.transform().SetPosition({0, 10, 0});
    Seconds(0.2f);
    EXPECT_LT(crate.transform().position().y, 9.9f);
}

TEST_F(PhysicsChangeTest, AJointWhoseObjectGetsABodyTiesItToTheOtherBody) {
    // Tied to the world at first. Once its own object has a body, a push on the hand drags that
    // body along; a joint still tied to the world would only follow the object.
    GameObject& hand = Box("Hand", {0, 4, 0}, {0.3f, 0.3f, 0.3f}, Carrier::Dynamic);
    GameObject& anchor = scene().CreateObject("Anchor");
    anchor.transform().SetPosition({0, 4.5f, 0});
    anchor.AddComponent<ConfigurableJoint>().connectedBody = &Body(hand);
    Seconds(0.5f);
    EXPECT_NEAR(hand.transform().position().y, 4, 0.02f);
    anchor.AddComponent<Rigidbody>();
    Body(hand).SetVelocity({2, 0, 0});
    Seconds(0.5f);
    EXPECT_GT(anchor.transform().position().x, 0.2f);
}

}  // namespace
}  // namespace engine::physics_test
