/*
 * Loads the main scene and checks the character as the game will meet it: how the ragdoll is put
 * together, how it holds up under the workers' hits, whether a camera ray can find it, and whether
 * it fits the portrait frame. Each test calls Start() before anything else, because Character(),
 * Chest() and HandDrift() all go through the PlayerController singleton and dereference it
 * unchecked. Expected values are compared with live world positions, so changes to the scene's
 * layout can fail these tests without any code change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/HitReceiver.h"
#include "engine/ragdoll/Muscle.h"
#include "game/arena/ControlPoint.h"
#include "game/arena/PlayerController.h"
#include "game/arena/Point.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

// False for NaN as well as for infinity, so one diverged component is enough to reject the vector.
bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class CharacterScene : public MainSceneTest {
  protected:
    PlayerController& Character() { return *PlayerController::instance; }
    // Walks by child index, so it depends on sibling order under the character. The first test
    // checks that the path ends at an object named "Chest" with a rigidbody, which is where a
    // reordered hierarchy shows up.
    engine::Transform& Chest() { return Character().transform().GetChild(2).GetChild(1).GetChild(0); }
    // The larger of the two distances between a hand and the anchor it hangs from, so one slipping
    // hand is enough to raise the result.
    float HandDrift() {
        PlayerController& pc = Character();
        return std::max(
            glm::length(pc.rgLeftHand->transform().position() - pc.cJointLeft->transform().position()),
            glm::length(pc.rgRightHand->transform().position() - pc.cJointRight->transform().position()));
    }
};

TEST_F(CharacterScene, TheCharacterIsAHangingRagdollWithAFaceAndTargets) {
    Start();
    PlayerController& pc = Character();
    EXPECT_EQ(&pc.gameObject(), &Object("Character"));
    EXPECT_EQ(pc.transform().position(), engine::Vector3(0, 2.2f, 0));
    EXPECT_EQ(ControlPoint::instance->LookPoint, engine::Vector3(0, 0, 0))
        << "the slots face its ground point";

    // Every body part: a box on the Ragdoll layer with a muscle and a hit receiver.
    ASSERT_GE(pc.Riglist.size(), 14u);
    // The size check above keeps this loop from passing on an empty list.
    for (const auto& body : pc.Riglist) {
        SCOPED_TRACE(body->gameObject().Path());
        EXPECT_EQ(body->gameObject().layer, 6);
        EXPECT_NE(body->GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(body->GetComponent<engine::Muscle>(), nullptr);
        EXPECT_NE(body->GetComponent<engine::HitReceiver>(), nullptr);
    }

    // The thrown player weapons hang on child 2 / 1 / 0.
    EXPECT_EQ(Chest().gameObject().name, "Chest");
    EXPECT_NE(Chest().GetComponent<engine::Rigidbody>(), nullptr);

    // The worker weapons fly to points on (just inside) the body, so their triggers touch it.
    ASSERT_GE(pc.Pointlist.size(), 3u);
    // A point inside or on a box is its own closest point, so the distance comes out near zero; a
    // point floating outside its body part exceeds the 1e-4 tolerance.
    for (const auto& point : pc.Pointlist) {
        SCOPED_TRACE(point->gameObject().Path());
        EXPECT_TRUE(point->IsChildOf(pc.transform()));
        const auto* part = point->parent()->GetComponent<engine::BoxCollider>();
        ASSERT_NE(part, nullptr);
        EXPECT_LT(glm::length(part->ClosestPoint(point->position()) - point->position()), 1e-4f);
    }

    ASSERT_TRUE(pc.skinnedMesh);
    // The order matters as well as the presence: index 0 is the smile and index 1 the sad shape,
    // the same order the controller's own tests give their face.
    EXPECT_EQ(pc.skinnedMesh->GetBlendShapeIndex("Happy"), 0);
    EXPECT_EQ(pc.skinnedMesh->GetBlendShapeIndex("Sad"), 1);
    EXPECT_TRUE(pc.skinnedMesh->transform().IsChildOf(pc.transform()));

    // Hung just above the ground, about 1.8 tall (the raised arms reach higher).
    float lowest = 1e9f, highest = -1e9f;
    // The lowest edge is taken over all the boxes, but the highest only from "Head", since the
    // raised arms would add to the height. Without a body of that name, highest stays at -1e9 and
    // the height check fails.
    for (const auto& body : pc.Riglist) {
        const auto* box = body->GetComponent<engine::BoxCollider>();
        const engine::Vector3 c = box->worldCenter();
        const engine::Vector3 h = box->worldHalfExtents();
        if (body->gameObject().name == "Head") highest = c.y + h.y;
        lowest = std::min(lowest, c.y - h.y);
    }
    EXPECT_GT(lowest, 0.02f);
    EXPECT_LT(lowest, 0.3f);
    EXPECT_NEAR(highest - lowest, 1.8f, 0.1f) << "feet to the top of the head";
}

TEST_F(CharacterScene, TheHandsStayPinnedAndTheBodyInTheArenaWhileTheWorkersHit) {
    Start();
    PlayerController& pc = Character();
    EXPECT_EQ(pc.cJointLeft->connectedBody.get(), pc.rgLeftHand.get());
    EXPECT_EQ(pc.cJointRight->connectedBody.get(), pc.rgRightHand.get());
    // Taken after Start(), when the anchors have already been placed, so the exact comparison at
    // the end covers only what happens during play.
    const engine::Vector3 leftAnchor = pc.cJointLeft->transform().position();
    float worstDrift = 0;
    // Checks once per 60 frames instead of every frame. The ASSERTs stop at the first body that
    // diverges or leaves the arena and report which one, where and when.
    for (int second = 0; second < 20; ++second) {
        Frames(60);
        // std::max keeps its first argument when the second is NaN, so a broken hand position
        // would vanish here; the Finite check on the bodies below is there to report it.
        worstDrift = std::max(worstDrift, HandDrift());
        for (const auto& body : pc.Riglist) {
            const engine::Vector3 p = body->transform().position();
            ASSERT_TRUE(Finite(p) && Finite(body->velocity())) << body->gameObject().Path();
            ASSERT_TRUE(std::abs(p.x) < 2.5f && std::abs(p.z) < 2.5f && p.y > -0.2f && p.y < 3.2f)
                << body->gameObject().Path() << " at " << p.x << ", " << p.y << ", " << p.z << " after "
                << second + 1 << " s";
        }
    }
    EXPECT_LT(worstDrift, 0.08f);
    EXPECT_EQ(pc.cJointLeft->transform().position(), leftAnchor) << "the anchors stay where they were put";
}

TEST_F(CharacterScene, ARayFromTheMainCameraFindsTheBodyOnTheRagdollLayer) {
    Start();
    engine::Camera* camera = engine::Camera::Main(engine());
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 from = camera->transform().position();
    // Limits both rays to the ragdoll's layer, so other colliders between the camera and the chest
    // cannot take the hit.
    const uint32_t ragdoll = scene().layers().GetMask({"Ragdoll"});

    const auto hit = engine::Physics::Raycast(from, Chest().position() - from, 100, ragdoll);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Chest");
    ASSERT_TRUE(hit->rigidbody);
    auto* receiver = hit->rigidbody->GetComponent<engine::HitReceiver>();
    ASSERT_NE(receiver, nullptr);

    // Through the screen, as a tap finds it.
    const engine::Vector3 screen = camera->WorldToScreenPoint(Chest().position());
    // Turning the projected point back into a ray should pass through the chest again, so this
    // also checks that the two camera conversions agree.
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    const auto tapped = engine::Physics::Raycast(ray, 100, ragdoll);
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->collider->gameObject().name, "Chest");

    // The knock a tap gives: unpin 10, the ray's direction × 10, at the hit point.
    const engine::Vector3 rest = Chest().position();
    receiver->Hit(Character().unpin, ray.direction * Character().force, tapped->point);
    // Read before another frame runs, so it sees the direct effect of the hit: an unpin of 10
    // leaves the weight at 0.9.
    EXPECT_NEAR(Chest().GetComponent<engine::Muscle>()->pinWeight, 0.9f, 1e-5f);
    Frames(10);
    EXPECT_GT(glm::length(Chest().position() - rest), 0.02f);
}

TEST_F(CharacterScene, TheMainCameraFramesTheCharacterAndEverySlotInPortrait) {
    Start();
    engine::Camera* camera = engine::Camera::Main(engine());
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->orthographic);
    EXPECT_EQ(camera->pixelWidth(), 1080);
    EXPECT_EQ(camera->pixelHeight(), 1920);

    // Three points on the character plus a ground point and a head point for each of the ten
    // slots: 3 + 2 × 10 = 23, the count asserted below. A slot missing from the scene therefore
    // fails the test instead of going unchecked.
    std::vector<std::pair<std::string, engine::Vector3>> points = {
        {"feet", {0, 0.1f, 0}},
        {"head", {0, 1.9f, 0}},
        {"left hand", Character().rgLeftHand->transform().position()}};
    for (Point* slot : Object("Slots").GetComponentsInChildren<Point>()) {
        const engine::Vector3 ground = slot->transform().position();
        points.emplace_back(slot->gameObject().name, ground);
        points.emplace_back(slot->gameObject().name + " head", ground + engine::Vector3(0, 1.6f, 0));
    }
    ASSERT_EQ(points.size(), 23u);
    for (const auto& [name, world] : points) {
        SCOPED_TRACE(name);
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        // Depth is checked first because a point behind the camera can still project to plausible
        // x and y values.
        EXPECT_GT(s.z, camera->nearClipPlane);
        // Leaves a 40 pixel margin on each side of the 1080 pixel width, so the right limit is
        // 1080 - 40 = 1040.
        EXPECT_GT(s.x, 40);
        EXPECT_LT(s.x, 1040);
        // Clear of the weapon bar and upgrade buttons below and the money counter above.
        EXPECT_GT(s.y, 500);
        EXPECT_LT(s.y, 1500);
    }
    // The character stands in the middle.
    EXPECT_NEAR(camera->WorldToScreenPoint(Chest().position()).x, 540, 1);
}

}  // namespace
}  // namespace game::test
