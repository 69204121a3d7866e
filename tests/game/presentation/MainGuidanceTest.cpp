/*
 * Plays the main scene from start-up and checks its first-run tap hint and the walls around the
 * arena. Each test calls Start, which may seed the stored prefs, then advances frames and looks
 * objects up by path. The hint tests follow one stored flag: it is 1 while the finger is shown,
 * and a tap turns it to 0 and hides the hint. The wall tests check layers, placement and collision
 * pairs, then throw boxes at the rim to see the same layer rule at work in physics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/NameCode.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

constexpr const char* kHintKey = "MainTapHint";

class FirstRunHintTest : public MainSceneTest {
  protected:
    // Press and release get a frame each, so the scene runs once with the pointer held before it
    // goes up.
    void TapArena() {
        engine().input().PointerDown({540, 1200});
        Frames(1);
        engine().input().PointerUp({540, 1200});
        Frames(1);
    }
};

TEST_F(FirstRunHintTest, AFreshGameShowsTheFingerUntilTheFirstTap) {
    Start();
    engine::GameObject& hint = Object("UI/TapHint");
    EXPECT_TRUE(hint.activeSelf());
    // The default of −1 is neither flag value, so a key that was never written cannot pass for 0
    // or 1.
    EXPECT_EQ(prefs().GetInt(kHintKey, -1), 1);
    // The finger traces its way: a second on it is somewhere else.
    const engine::Vector3 first = Object("UI/TapHint/Finger").transform().localPosition();
    Frames(60);
    EXPECT_GT(glm::length(Object("UI/TapHint/Finger").transform().localPosition() - first), 50);
    EXPECT_TRUE(hint.activeSelf());
    TapArena();
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_EQ(prefs().GetInt(kHintKey, -1), 0);
    Frames(60);
    EXPECT_FALSE(hint.activeSelf());
}

TEST_F(FirstRunHintTest, TheStoredFlagDecidesOnTheNextStart) {
    struct Case {
        int stored;  // what the last run left: 1 quit before tapping, 0 tapped
        bool shown;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        Start([&](engine::Prefs& p) { p.SetInt(kHintKey, c.stored); });
        EXPECT_EQ(Object("UI/TapHint").activeSelf(), c.shown) << "stored " << c.stored;
        // Starting alone must leave the flag as it was; only the tap below takes 1 to 0.
        EXPECT_EQ(prefs().GetInt(kHintKey, -1), c.stored);
        // Once hidden, a tap changes nothing; shown, it ends the hint for good.
        TapArena();
        EXPECT_FALSE(Object("UI/TapHint").activeSelf());
        EXPECT_EQ(prefs().GetInt(kHintKey, -1), 0);
    }
}

class ArenaWallsTest : public MainSceneTest {};

TEST_F(ArenaWallsTest, TwelveWallsStandAroundTheRimOnALayerThatMeetsOnlyTheBody) {
    Start();
    const int wall = scene().layers().NameToLayer("Wall");
    ASSERT_GE(wall, 0);
    for (int layer = 0; layer < engine::Layers::kCount; ++layer) {
        if (scene().layers().LayerToName(layer).empty()) continue;
        // True means the pair is ignored, so the expected value is false for the ragdoll layer
        // alone; walls ignore their own layer too.
        EXPECT_EQ(engine::Physics::GetIgnoreLayerCollision(wall, layer), layer != NameCode::LayerRagdoll)
            << scene().layers().LayerToName(layer);
    }
    engine::Transform& walls = Object("ArenaFence/FenceWall").transform();
    ASSERT_EQ(walls.childCount(), 12);
    for (engine::Transform* piece : walls.children()) {
        EXPECT_EQ(piece->gameObject().layer, wall);
        auto* box = piece->gameObject().GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger);
        // The inner face touches the rim (radius 5.3) and the box stands on the floor.
        const engine::Vector3 centre = piece->position();
        // The box's z size is its depth along the radius, so half of it lies inside the centre: a
        // wall 1 deep would have its centre 5.8 out.
        const float inner = std::hypot(centre.x, centre.z) - box->size.z / 2;
        EXPECT_NEAR(inner, 5.3f, 0.01f) << piece->gameObject().name;
        EXPECT_NEAR(centre.y, 0, 1e-4f);
    }
}

TEST_F(ArenaWallsTest, AMissedThrowFliesThroughTheWallWhereABodyPartIsStopped) {
    struct Case {
        const char* layer;
        bool stopped;
    };
    for (const Case c : {Case{"PlayerWeapon", false}, Case{"Weapon", false}, Case{"Ragdoll", true}}) {
        Start();
        // A box flying out of the arena towards the far rim, at 10 units a second, no gravity.
        engine::GameObject& box = scene().CreateObject("Flyer");
        box.layer = scene().layers().NameToLayer(c.layer);
        box.transform().SetPosition({0, 1, 3});
        box.AddComponent<engine::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        auto& body = box.AddComponent<engine::Rigidbody>();
        body.useGravity = false;
        body.SetVelocity({0, 0, 10});
        // From z = 3 a second of free flight ends near 13, so the limits of 5.3 and 9 tell a
        // stopped box from a free one with room to spare.
        Frames(60);
        const float z = box.transform().position().z;
        if (c.stopped)
            EXPECT_LT(z, 5.3f) << c.layer;
        else
            EXPECT_GT(z, 9.0f) << c.layer;
    }
}

}  // namespace
}  // namespace game::test
