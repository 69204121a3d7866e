/*
 * Drives ControlPoint through loading, filling and merging its ten worker slots, then compares
 * three views of the result: the level stored under each slot's key, the active worker below each
 * slot, and the level-up effects showing. A level is an index into the worker kinds and -1 means
 * an empty slot. Indexes follow kSlots, with the four close slots first and the six remote ones
 * after them. Levels have to be stored as part of Start(), because that is when the controller
 * turns them into workers.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/arena/ControlPoint.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

using Levels = std::array<int, 10>;

class ControlPointTest : public MainSceneTest {
  protected:
    // Writes all ten keys, including -1 for empty slots, so the defaults of a fresh game do not
    // come into play.
    void StartWith(const Levels& levels) {
        Start([&](engine::Prefs& prefs) {
            for (size_t i = 0; i < kSlots.size(); ++i) prefs.SetInt(kSlots[i], levels[i]);
        });
    }
    // The weapons the bar has put on sale (state 2 under the weapon's name).
    std::vector<std::string> OnSale() {
        // The keys come out in the fixed order of the list below, so expected vectors must use
        // that order too. A missing key reads as 0 and is left out, as is any state other than 2.
        std::vector<std::string> keys;
        for (const char* key : {"Axe", "Knife", "Cleaver", "Shuriken", "ShurikenBig", "Revolver"})
            if (prefs().GetInt(key, 0) == 2) keys.push_back(key);
        return keys;
    }

    ControlPoint& Controller() { return *ControlPoint::instance; }
    // Finds the slot by name, so the order of AIPointList does not matter. A missing slot throws,
    // which GoogleTest reports as a failure of the running test.
    Point& Slot(size_t index) {
        for (const auto& slot : Controller().AIPointList)
            if (slot->AIWeaponName == kSlots[index]) return *slot;
        throw std::runtime_error("no slot");
    }
    // The template names of the active workers under a slot.
    std::vector<std::string> Workers(size_t index) {
        // Inactive children are skipped, so a worker that was merely hidden does not count as
        // standing in the slot.
        std::vector<std::string> names;
        for (engine::Transform* child : Slot(index).transform().children())
            if (child->gameObject().activeSelf()) names.push_back(child->gameObject().name);
        return names;
    }
    // The pool's clones remain its children while hidden, so only the active ones stand for
    // effects now on screen.
    int ActiveLevelUps() {
        int count = 0;
        for (engine::Transform* clone : Object("Services/PoolAIUP").transform().children())
            if (clone->gameObject().activeSelf()) ++count;
        return count;
    }
    // The default of -99 keeps a key that was never written apart from a slot stored as empty,
    // which is -1.
    Levels Stored() {
        Levels out{};
        for (size_t i = 0; i < kSlots.size(); ++i) out[i] = prefs().GetInt(kSlots[i], -99);
        return out;
    }
    // One whole merge pass. The judging steps must come first: FiXPeople takes no arguments and
    // works from the state they leave in the controller.
    void Merge() {
        Controller().JudgeFiXPeople();
        Controller().JudgeRotate();
        Controller().FiXPeople();
    }
};

// The bat worker appears although no key exists, and starting must not save that default.
// Otherwise a game that was only opened would no longer count as fresh.
TEST_F(ControlPointTest, FreshGameHasOneBatWorkerUpperLeftAndWritesNothing) {
    Start();
    EXPECT_EQ(Workers(0), std::vector<std::string>{"AIBaseballBit"});
    for (size_t i = 1; i < kSlots.size(); ++i) EXPECT_TRUE(Workers(i).empty()) << kSlots[i];
    EXPECT_EQ(ActiveLevelUps(), 0);
    for (const char* key : kSlots) EXPECT_FALSE(prefs().HasKey(key)) << key;
}

TEST_F(ControlPointTest, RestoresExactlyTheStoredLevels) {
    Levels levels;
    levels.fill(-1);
    levels[8] = 3;  // RemoteDownLeftPoint
    StartWith(levels);
    for (size_t i = 0; i < kSlots.size(); ++i)
        EXPECT_EQ(Workers(i), i == 8 ? std::vector<std::string>{"AICleaver"} : std::vector<std::string>{})
            << kSlots[i];
    EXPECT_EQ(ActiveLevelUps(), 0);
}

TEST_F(ControlPointTest, LevelNoWorkerHasLeavesThatSlotEmptyAndIsLogged) {
    // Levels run from 0 to 6, so 42 has no worker. The 0 and 2 beside it show that one bad key
    // does not stop the other slots from loading.
    Levels levels = {42, 0, -1, -1, 2, -1, -1, -1, -1, -1};
    StartWith(levels);
    EXPECT_TRUE(Workers(0).empty());
    EXPECT_EQ(Workers(1), std::vector<std::string>{"AIBaseballBit"});
    EXPECT_EQ(Workers(4), std::vector<std::string>{"AIKnife"});
    EXPECT_TRUE(engine::Log::Contains("slot key UpperLeftPoint holds level 42"));
    EXPECT_EQ(prefs().GetInt("UpperLeftPoint", 0), 42);  // the damaged value is left for inspection
}

TEST_F(ControlPointTest, WorkersFaceTheCharactersGroundPoint) {
    StartWith({0, 0, 0, 0, 2, 3, 4, 5, 6, 6});
    const engine::Vector3 ground = Controller().LookPoint;
    EXPECT_EQ(ground.y, 0.0f);
    for (size_t i = 0; i < kSlots.size(); ++i) {
        engine::Transform& worker = Slot(i).transform().GetChild(0);
        engine::Vector3 toCharacter = ground - worker.position();
        // A dot product of unit vectors within 1e-4 of 1 allows an error of about 0.8 degrees
        // between the worker's facing and the direction to the character.
        EXPECT_NEAR(glm::dot(glm::normalize(toCharacter), worker.forward()), 1.0f, 1e-4f) << kSlots[i];
    }
}

TEST_F(ControlPointTest, FindEmptyFillsCloseSlotsInOrderWithOneEffectEach) {
    StartWith({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    // No frames run inside the loop, so earlier effects are still showing and the count grows by
    // one per filled slot: 1, 2, 3, 4.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Controller().JujedClose());
        Controller().FindEmpty();
        EXPECT_EQ(Workers(i), std::vector<std::string>{"AIBaseballBit"});
        EXPECT_EQ(prefs().GetInt(kSlots[i], -5), 0);
        EXPECT_EQ(ActiveLevelUps(), int(i) + 1);
    }
    EXPECT_FALSE(Controller().JujedClose());
    // The six remote slots are still empty at this point. Comparing all ten levels shows that
    // FindEmpty leaves them alone once the close ring is full.
    const Levels before = Stored();
    Controller().FindEmpty();
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(Controller().IsEmpty);
    // The effects hide after their duration.
    Frames(90);
    EXPECT_EQ(ActiveLevelUps(), 0);
}

TEST_F(ControlPointTest, JujedRemoteEmptyListsEachEmptySlotOnce) {
    StartWith({0, -1, -1, -1, 2, -1, 3, -1, -1, -1});
    // Repeated calls must rebuild the list, not append to it. With remote levels 2, -1, 3, -1, -1,
    // -1 the empty ones are indexes 5, 7, 8 and 9, each expected once; the empty close slots 1 to
    // 3 must not appear.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Controller().JujedRemoteEmpty());
    std::vector<std::string> empty;
    for (const auto& slot : Controller().EmptyRemotePointtList) empty.push_back(slot->AIWeaponName);
    EXPECT_EQ(empty, (std::vector<std::string>{"RemoteUpperRightPoint", "RemoteRightMidPoint",
                                               "RemoteDownLeftPoint", "RemoteDownRightPoint"}));
}

// The worker template of each level a merge can make.
constexpr const char* kWorkerOfLevel[] = {"AIBaseballBit", "AIAxe",         "AIKnife",   "AICleaver",
                                          "AIShuriken",    "AIShurikenBig", "AIRevolver"};

// One merge pass: the levels stored before and after it in kSlots order, the weapons it puts on
// sale, and the number of effects it shows.
struct MergeCase {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    Levels before;
    Levels after;
    std::vector<std::string> unlocked;
    // Two for a merge that stays in its ring, one for a promotion from the close ring to the
    // remote ring, zero when nothing merges.
    int levelUps;
};

class MergeTest : public ControlPointTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTest, MergesThePairTheRulesChoose) {
    const MergeCase& c = GetParam();
    StartWith(c.before);
    Merge();
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(OnSale(), c.unlocked);
    EXPECT_EQ(ActiveLevelUps(), c.levelUps);
    // Must be cleared after each pass, including those that found nothing to merge, or the flag
    // would carry over into the next one.
    EXPECT_FALSE(Controller().IsCanFiXPeople);
    // The stored levels alone could be right while the scene is not, so each slot is also checked
    // for exactly one worker of the matching kind, or none.
    for (size_t i = 0; i < kSlots.size(); ++i) {
        const int level = c.after[i];
        const auto workers = Workers(i);
        if (level < 0) {
            EXPECT_TRUE(workers.empty()) << kSlots[i];
        } else {
            ASSERT_EQ(workers.size(), 1u) << kSlots[i];
            EXPECT_EQ(workers[0], kWorkerOfLevel[level]) << kSlots[i];
        }
    }
}

// The lowest pair normally merges: two 0s leave a 1 in the first slot, while two 1s empty both
// close slots and put a 2 in the first empty remote slot. A full remote ring merges its own pair
// first, even past a pair of 0s: 2, 3, 3, 4, 5, 6 becomes 2, 4, -1, 4, 5, 6. The new pair of 4s
// stays, since a pass merges once. Sixes do not merge. A weapon goes on sale only when the new
// level exceeds every level held before.
INSTANTIATE_TEST_SUITE_P(Cases, MergeTest,
                         ::testing::Values(MergeCase{"ZeroPairMergesInPlace",
                                                     {0, 0, -1, -1, -1, -1, -1, -1, -1, -1},
                                                     {1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                                     {"Axe"},
                                                     2},
                                           MergeCase{"ZeroPairBelowAHigherLevelUnlocksNothing",
                                                     {0, 0, -1, -1, 2, -1, -1, -1, -1, -1},
                                                     {1, -1, -1, -1, 2, -1, -1, -1, -1, -1},
                                                     {},
                                                     2},
                                           MergeCase{"OnePairPromotesToFirstEmptyRemote",
                                                     {1, 1, -1, -1, 2, -1, -1, -1, -1, -1},
                                                     {-1, -1, -1, -1, 2, 2, -1, -1, -1, -1},
                                                     {},
                                                     1},
                                           MergeCase{"FirstPromotionUnlocksTheKnife",
                                                     {1, 1, -1, -1, -1, -1, -1, -1, -1, -1},
                                                     {-1, -1, -1, -1, 2, -1, -1, -1, -1, -1},
                                                     {"Knife"},
                                                     1},
                                           MergeCase{"FullRemoteRingMergesItsOwnPairFirst",
                                                     {1, 1, -1, -1, 2, 2, 3, 4, 5, 6},
                                                     {1, 1, -1, -1, 3, -1, 3, 4, 5, 6},
                                                     {},
                                                     2},
                                           MergeCase{"LowestPairWins",
                                                     {0, 0, 3, 3, -1, -1, -1, -1, -1, -1},
                                                     {1, -1, 3, 3, -1, -1, -1, -1, -1, -1},
                                                     {},
                                                     2},
                                           MergeCase{"FullRemoteRingWithThrees",
                                                     {0, 0, -1, -1, 2, 3, 3, 4, 5, 6},
                                                     {0, 0, -1, -1, 2, 4, -1, 4, 5, 6},
                                                     {},
                                                     2},
                                           MergeCase{"AllDistinctChangesNothing",
                                                     {0, 1, -1, -1, 2, 3, -1, -1, -1, -1},
                                                     {0, 1, -1, -1, 2, 3, -1, -1, -1, -1},
                                                     {},
                                                     0},
                                           MergeCase{"OnlySixesChangeNothing",
                                                     {0, -1, -1, -1, 6, 6, -1, -1, -1, -1},
                                                     {0, -1, -1, -1, 6, 6, -1, -1, -1, -1},
                                                     {},
                                                     0},
                                           MergeCase{"ThreeOfALevelMergeTheFirstTwo",
                                                     {0, 0, 0, -1, -1, -1, -1, -1, -1, -1},
                                                     {1, -1, 0, -1, -1, -1, -1, -1, -1, -1},
                                                     {"Axe"},
                                                     2},
                                           MergeCase{"FivePairBecomesTheRevolver",
                                                     {-1, -1, -1, -1, 2, 3, 4, 5, 5, -1},
                                                     {-1, -1, -1, -1, 2, 3, 4, 6, -1, -1},
                                                     {"Revolver"},
                                                     2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlPointTest, PromotionWithAFullRemoteRingChangesNothing) {
    StartWith({1, 1, -1, -1, 2, 3, 4, 5, 6, 6});
    Controller().FindRemoteEmpty();
    ASSERT_TRUE(Controller().IsRotateEmpty);
    // Sets the judged state by hand, so that FiXPeople attempts to promote the pair of 1s with no
    // remote slot free. The pair must survive, because its result would have nowhere to go.
    Controller().Num = 1;
    Controller().IsCanFiXPeople = true;
    const Levels before = Stored();
    Controller().FiXPeople();
    EXPECT_EQ(Stored(), before);
}

// The pair of 1s is found, but promotion needs a free remote slot and the ring's only pair is two
// 6s, the top level. Neither route is open, so JudgeRotate must refuse.
TEST_F(ControlPointTest, OnePairBesideAFullRingOfSixesCannotMerge) {
    StartWith({1, 1, -1, -1, 2, 3, 4, 5, 6, 6});
    EXPECT_TRUE(Controller().JudgeFiXPeople1());
    EXPECT_FALSE(Controller().JujedRemoteEmpty());
    EXPECT_FALSE(Controller().JudgeRotate());
}

}  // namespace
}  // namespace game::test
