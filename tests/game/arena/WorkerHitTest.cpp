#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/effects/TrailRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/arena/AICtrl.h"
#include "game/arena/BaseRangeTrigger.h"
#include "game/arena/PlayerController.h"
#include "game/economy/CoinManager.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

constexpr const char* kSlots[] = {"UpperLeftPoint",      "UpperRightPoint",      "DownLeftPoint",
                                  "DownRightPoint",      "RemoteUpperLeftPoint", "RemoteUpperRightPoint",
                                  "RemoteLeftMidPoint",  "RemoteRightMidPoint",  "RemoteDownLeftPoint",
                                  "RemoteDownRightPoint"};

// One worker weapon's hit on the real scene, its worker's clock stopped so nothing else moves it.
class WorkerHitTest : public MainSceneTest {
  protected:
    // The scene with only `level` in `slot` (an index into kSlots); returns that worker.
    engine::GameObject& StartWithWorker(size_t slot, int level) {
        Start([&](engine::Prefs& store) {
            for (size_t i = 0; i < std::size(kSlots); ++i) store.SetInt(kSlots[i], i == slot ? level : -1);
        });
        engine::GameObject& worker =
            Object(std::string(slot < 4 ? "Slots/CloseRing/" : "Slots/RemoteRing/") + kSlots[slot])
                .transform()
                .GetChild(0)
                .gameObject();
        worker.GetComponent<AICtrl>()->time = 1e9f;
        return worker;
    }
    int ShownTexts() {
        int shown = 0;
        for (engine::Transform* clone : Object("UI/PoolAddMoneyText").transform().children())
            shown += clone->gameObject().activeSelf() ? 1 : 0;
        return shown;
    }
    // A box on `layer` around a point; dynamic (without gravity, held in place) or static.
    engine::GameObject& Box(const engine::Vector3& at, int layer, bool dynamic) {
        engine::GameObject& box = scene().CreateObject("Box");
        box.layer = layer;
        box.transform().SetPosition(at);
        box.AddComponent<engine::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        if (dynamic) {
            auto& body = box.AddComponent<engine::Rigidbody>();
            body.useGravity = false;
            body.constraints = engine::RigidbodyConstraints::FreezeAll;
        }
        return box;
    }
    bool Sad() { return PlayerController::instance->sadTweener.IsActive(); }
};

TEST_F(WorkerHitTest, AThrownWeaponOffTheBodySaddensButNeitherPaysNorSticks) {
    engine::GameObject& worker = StartWithWorker(8, 2);  // a knife
    auto& thrower = *worker.GetComponent<AIBaseRange>();
    engine::GameObject& knife = thrower.weapon->gameObject();
    auto* trail = knife.GetComponent<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    trail->emitting = true;
    thrower.boxCollider->isTrigger = true;
    thrower.boxCollider->SetEnabled(true);
    // A layer the weapons may touch that is not the character's.
    Box(knife.transform().position(), 12, false);
    engine::Transform* hand = knife.transform().parent();
    ASSERT_FALSE(Sad());
    Frames(3);

    EXPECT_TRUE(Sad());
    EXPECT_FALSE(trail->emitting);
    EXPECT_EQ(CoinManager::coin, 0);
    EXPECT_EQ(ShownTexts(), 0);
    EXPECT_EQ(knife.transform().parent(), hand) << "it does not stick in what it touched";
    EXPECT_TRUE(thrower.boxCollider->enabled()) << "still armed for the body";
    EXPECT_TRUE(knife.activeSelf());
    Frames(60);
    EXPECT_TRUE(knife.activeSelf()) << "no hide was scheduled";
}

TEST_F(WorkerHitTest, ASwungWeaponPaysOncePerArmingWhateverItTouches) {
    engine::GameObject& worker = StartWithWorker(0, 0);  // a bat
    auto& bat = *worker.GetComponent<AIBaseballBit>();
    auto& collider = *bat.boxCollider;
    const engine::Vector3 grip = collider.transform().position();
    const engine::Vector3 along = collider.transform().up();
    // Two body parts of the character's layer across the bat at once.
    Box(grip + along * 1.2f, 6, true);
    Box(grip + along * 1.8f, 6, true);
    collider.SetEnabled(true);
    Frames(3);
    EXPECT_EQ(CoinManager::coin, 2);
    EXPECT_EQ(ShownTexts(), 1);
    EXPECT_FALSE(collider.enabled());
    EXPECT_TRUE(Sad());

    // Armed again (as the next attack does) while still touching both: one more payment.
    collider.SetEnabled(true);
    Frames(3);
    EXPECT_EQ(CoinManager::coin, 4);
    EXPECT_EQ(ShownTexts(), 2);
    EXPECT_FALSE(collider.enabled());
}

// A thrower's attacks until three of its throws have stuck in the body: when each hit showed a
// blood effect, how far from the struck part, and when that effect was hidden again.
struct BloodRecord {
    int hits = 0;
    std::vector<int> shownFrames;   // frames after the hit at which a blood effect appeared
    std::vector<float> distances;   // from the struck part, when it appeared
    std::vector<int> hiddenFrames;  // frames after its appearance at which it was hidden
};

struct BloodCase {
    const char* name;
    int level;
    bool bleeds;
};

class ThrowerBloodTest : public WorkerHitTest, public ::testing::WithParamInterface<BloodCase> {
  protected:
    BloodRecord Watch(AIBaseRange& thrower, int hits) {
        thrower.time = 0;  // its clock runs again
        engine::Transform& blood = Object("Services/PoolBloodDripping").transform();
        BloodRecord record;
        std::vector<int> shownAt(static_cast<size_t>(blood.childCount()), -1);
        int frame = 0, hitFrame = -1;
        bool wasStuck = false;
        while (frame < 60 * 20 && (record.hits < hits || frame < hitFrame + 40)) {
            Frames(1);
            ++frame;
            engine::Transform* parent = thrower.weapon->parent();
            const bool stuck =
                thrower.weapon->gameObject().activeSelf() && parent && parent->gameObject().layer == 6;
            if (stuck && !wasStuck && record.hits < hits) {
                ++record.hits;
                hitFrame = frame;
            }
            wasStuck = stuck;
            for (int i = 0; i < blood.childCount(); ++i) {
                engine::GameObject& effect = blood.GetChild(i).gameObject();
                auto& at = shownAt[static_cast<size_t>(i)];
                if (effect.activeSelf() && at < 0) {
                    at = frame;
                    record.shownFrames.push_back(frame - hitFrame);
                    if (stuck)
                        record.distances.push_back(
                            glm::distance(effect.transform().position(), parent->position()));
                } else if (!effect.activeSelf() && at >= 0) {
                    record.hiddenFrames.push_back(frame - at);
                    at = -1;
                }
            }
        }
        return record;
    }
};

TEST_P(ThrowerBloodTest, OnlyTheRevolverBleedsAndItsBloodHidesAfterFourTenths) {
    const BloodCase& c = GetParam();
    BloodRecord record = Watch(*StartWithWorker(9, c.level).GetComponent<AIBaseRange>(), 3);
    EXPECT_EQ(record.hits, 3);
    if (!c.bleeds) {
        EXPECT_TRUE(record.shownFrames.empty());
        return;
    }
    EXPECT_EQ(record.shownFrames, (std::vector<int>{0, 0, 0})) << "blood shows on the frame of the hit";
    ASSERT_EQ(record.distances.size(), 3u);
    for (float d : record.distances) EXPECT_LT(d, 0.3f) << "at the struck part";
    ASSERT_EQ(record.hiddenFrames.size(), 3u);
    for (int frames : record.hiddenFrames) EXPECT_NEAR(frames, 24, 1) << "hidden 0.4 s later";
}

INSTANTIATE_TEST_SUITE_P(Throwers, ThrowerBloodTest,
                         ::testing::Values(BloodCase{"Revolver", 6, true}, BloodCase{"Knife", 2, false},
                                           BloodCase{"Cleaver", 3, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace game::test
