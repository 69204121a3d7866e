/*
 * Plays the upgrade panel in the main scene: a test seeds the stored balance and worker levels,
 * starts the scene, clicks a button or calls the panel directly, then compares the balance, the
 * stored values, the price labels and the buttons' state. A purchase pays the current price and
 * then raises it, so the checks after a click look at both the old price and its successor. Start
 * comes first in the scene tests, because the panel and the coin manager are looked up in the
 * running scene.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/arena/ControlPoint.h"
#include "game/economy/CoinManager.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

class UpgradePanelTest : public MainSceneTest {
  protected:
    // Level −1 is an empty slot and 0 the lowest worker. The first four entries are the close
    // ring, the other six the remote one, in the order of kSlots. By default one worker stands in
    // the first close slot, which leaves room to add and no pair to merge.
    void StartWith(float balance, std::array<int, 10> levels = {0, -1, -1, -1, -1, -1, -1, -1, -1, -1}) {
        Start([&](engine::Prefs& p) {
            p.SetFloat("MainTotalMoney", balance);
            for (size_t i = 0; i < kSlots.size(); ++i) p.SetInt(kSlots[i], levels[i]);
        });
    }
    UpgradePanel& Panel() { return UIManager::GetPanel<UpgradePanel>(); }
    bool Interactable(const char* button) {
        return Object(std::string("UI/UpgradePanel/") + button).GetComponent<engine::Button>()->interactable;
    }
    std::string Price(const char* button) {
        return Object(std::string("UI/UpgradePanel/") + button + "/Price").GetComponent<engine::Text>()->text;
    }
};

// The fraction is dropped at each step, not once at the end: 225 × 1.5 = 337.5 gives 337, and 337
// × 1.5 = 505.5 gives 505.
TEST(RaisePriceTest, TruncatesEachStep) {
    float price = 100;
    std::vector<float> seen{price};
    for (int i = 0; i < 5; ++i) seen.push_back(price = UpgradePanel::RaisePrice(price, 1.5f));
    EXPECT_EQ(seen, (std::vector<float>{100, 150, 225, 337, 505, 757}));
    EXPECT_EQ(UpgradePanel::RaisePrice(100, 1.03f), 103.0f);
    // 33 × 1.03 = 33.99 truncates back to 33, so at this factor so low a price stands still.
    EXPECT_EQ(UpgradePanel::RaisePrice(33, 1.03f), 33.0f);
    // 4.5e9 does not fit an int, so the result is held at the int maximum, which as a float rounds
    // to 2147483648.
    EXPECT_EQ(UpgradePanel::RaisePrice(3e9f, 1.5f), 2147483647.0f);
}

TEST_F(UpgradePanelTest, FreshStoreShowsTheScenePrices) {
    Start();
    EXPECT_EQ(Panel().MoneyRatio, 1.0f);
    EXPECT_EQ(Price("Add"), "$25");
    EXPECT_EQ(Price("Merge"), "$114");
    EXPECT_EQ(Price("Earning"), "$77");
    EXPECT_FALSE(Interactable("Add"));
}

TEST_F(UpgradePanelTest, AddBuysAWorkerForTheFirstEmptyCloseSlot) {
    StartWith(1000);
    ASSERT_TRUE(Interactable("Add"));
    Click("UI/UpgradePanel/Add");
    EXPECT_EQ(prefs().GetInt("UpperRightPoint", -5), 0);
    EXPECT_EQ(CoinManager::coin, 1000.0 - 25);
    EXPECT_EQ(prefs().GetFloat("AddPeopleNowMoney", 0), 33.0f) << "25 × 1.3331 = 33.33, truncated";
    EXPECT_EQ(prefs().GetInt("addPeopleLeve1", 0), 1);
    EXPECT_EQ(Price("Add"), "$33");
}

TEST_F(UpgradePanelTest, AddIsDisabledWhenTheCloseRingIsFullWhateverTheBalance) {
    StartWith(1e9f, {0, 0, 0, 0, -1, -1, -1, -1, -1, -1});
    // Adding zero runs the balance update without changing the balance, so the buttons are judged
    // again on the seeded state.
    CoinManager::instance->UpdateMoney(0);
    EXPECT_FALSE(Interactable("Add"));
    // Earning needs no free slot; its being enabled shows that the full ring, not the money, holds
    // Add back.
    EXPECT_TRUE(Interactable("Earning"));
}

TEST_F(UpgradePanelTest, ButtonsFollowTheBalanceAndAClickOnADisabledOneDoesNothing) {
    StartWith(24);
    EXPECT_FALSE(Interactable("Add"));
    Click("UI/UpgradePanel/Add");
    EXPECT_EQ(CoinManager::coin, 24.0);
    EXPECT_EQ(prefs().GetInt("UpperRightPoint", -5), -1);
    CoinManager::instance->UpdateMoney(1);  // exactly the price
    EXPECT_TRUE(Interactable("Add"));
}

// A purchase leaves enough for its old price but not for its raised one: the button goes dark, and a
// second click on it charges nothing (it once bought at the new price and left the balance negative).
TEST_F(UpgradePanelTest, AButtonGoesDarkWhenItsRaisedPriceIsNoLongerCovered) {
    // Add: 55 − 25 leaves 30, short of 33. Merge: 240 − 114 leaves 126, short of 136. Comparing a
    // button with its old price would leave it lit in both cases.
    struct Case {
        const char* button;
        float balance;  // covers the price twice over, but not the price and its raised successor
        std::array<int, 10> levels;
    };
    constexpr std::array<int, 10> kEmpty = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Four equal workers make two pairs, so one pair is left after the first merge and only the
    // price can darken Merge. The empty rings likewise keep room for Add.
    for (const Case& c : {Case{"Add", 55, kEmpty}, Case{"Merge", 240, {0, 0, 0, 0, -1, -1, -1, -1, -1, -1}},
                          Case{"Earning", 170, kEmpty}}) {
        SCOPED_TRACE(c.button);
        StartWith(c.balance, c.levels);
        CoinManager::instance->UpdateMoney(0);
        const std::string path = std::string("UI/UpgradePanel/") + c.button;
        Click(path);
        const double left = CoinManager::coin;
        // Proves that the first click bought something; otherwise the unchanged balance after the
        // second click would prove nothing.
        EXPECT_LT(left, c.balance);
        EXPECT_FALSE(Interactable(c.button));
        Click(path);
        EXPECT_EQ(CoinManager::coin, left);
    }
}

TEST_F(UpgradePanelTest, MergeEnabledForAPairWithAnEmptyRemoteSlot) {
    StartWith(1000, {0, 0, -1, -1, -1, -1, -1, -1, -1, -1});
    CoinManager::instance->UpdateMoney(0);
    EXPECT_TRUE(Interactable("Merge"));
    Click("UI/UpgradePanel/Merge");
    // The merged worker takes the first slot of the pair one level higher, 0 and 0 giving 1, and
    // the second slot becomes empty.
    EXPECT_EQ(prefs().GetInt("UpperLeftPoint", -5), 1);
    EXPECT_EQ(prefs().GetInt("UpperRightPoint", -5), -1);
    EXPECT_EQ(CoinManager::coin, 1000.0 - 114);
    EXPECT_FALSE(Interactable("Merge"));  // no pair is left
}

// The 886 left still covers the raised price of 136, so it is the lack of a pair that disables
// Merge. A second paid merge would also show in the stored price, as 162 instead of 136.
TEST_F(UpgradePanelTest, MergingTheLastPairDisablesMergeAndAClickThenChargesNothing) {
    StartWith(1000, {0, -1, -1, -1, 2, 2, 4, -1, -1, -1});
    CoinManager::instance->UpdateMoney(0);
    ASSERT_TRUE(Interactable("Merge")) << "the remote pair of 2s, with remote room";
    Click("UI/UpgradePanel/Merge");
    EXPECT_EQ(CoinManager::coin, 1000.0 - 114);
    EXPECT_FALSE(Interactable("Merge")) << "0, 3 and 4 make no pair";
    Click("UI/UpgradePanel/Merge");
    EXPECT_EQ(CoinManager::coin, 1000.0 - 114);
    EXPECT_EQ(prefs().GetFloat("MergePeopleNowMoney", 0), 136.0f) << "one merge paid";
}

TEST_F(UpgradePanelTest, EachButtonIsEnabledByItsOwnPrice) {
    struct Case {
        float balance;
        bool add, merge, earning;  // prices 25, 114 and 77
    };
    for (const Case c : {Case{24, false, false, false}, Case{30, true, false, false},
                         Case{80, true, false, true}, Case{120, true, true, true}}) {
        SCOPED_TRACE(c.balance);
        // The pair of 0s and the free slots meet the other conditions of Merge and Add, so the
        // balance alone decides here.
        StartWith(c.balance, {0, 0, -1, -1, -1, -1, -1, -1, -1, -1});
        CoinManager::instance->UpdateMoney(0);
        EXPECT_EQ(Interactable("Add"), c.add);
        EXPECT_EQ(Interactable("Merge"), c.merge);
        EXPECT_EQ(Interactable("Earning"), c.earning);
    }
}

TEST_F(UpgradePanelTest, AddAndMergeFactorsTurnToOnePointOhThreeAtTheScenesCount) {
    StartWith(1e9f, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    UpgradePanel& panel = Panel();
    // A low maximum brings the change of factor within four purchases: the first two still use the
    // scene's factor, the third is the first at 1.03.
    panel.maxaddPeopleLeve1 = 2;
    panel.maxmergePeopleLeve1 = 2;
    std::vector<std::string> add, merge;
    for (int i = 0; i < 4; ++i) {
        panel.UpgradeAdd();
        add.push_back(Price("Add"));
    }
    for (int i = 0; i < 4; ++i) {
        panel.UpgradeMerge();
        merge.push_back(Price("Merge"));
    }
    // 25 × 1.3331, × 1.3331, then × 1.03 from the third purchase on; 114 × 1.193, × 1.193, then × 1.03
    // (each truncated).
    EXPECT_EQ(add, (std::vector<std::string>{"$33", "$43", "$44", "$45"}));
    EXPECT_EQ(merge, (std::vector<std::string>{"$136", "$162", "$166", "$170"}));
    EXPECT_EQ(prefs().GetFloat("AddPeopleNowMoney", 0), 45.0f);
    EXPECT_EQ(prefs().GetFloat("MergePeopleNowMoney", 0), 170.0f);
}

struct RingCase {
    std::array<int, 10> levels;
    bool enabled;
};

class MergeButtonTest : public UpgradePanelTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(MergeButtonTest, FullRemoteRingEnablesOnlyBelowLevelSix) {
    StartWith(1000, GetParam().levels);
    CoinManager::instance->UpdateMoney(0);
    EXPECT_EQ(Interactable("Merge"), GetParam().enabled);
}

// With the remote ring full, the close pair of 1s does not count: the first case is enabled by the
// remote 2s, and the second stays disabled although it has the same 1s. A pair of 6s cannot merge
// further. The last case has remote room and a pair of 5s, just below the limit.
INSTANTIATE_TEST_SUITE_P(Rings, MergeButtonTest,
                         ::testing::Values(RingCase{{1, 1, -1, -1, 2, 2, 3, 4, 5, 6}, true},
                                           RingCase{{1, 1, -1, -1, 2, 3, 4, 5, 6, 6}, false},
                                           RingCase{{0, -1, -1, -1, 2, 3, 4, 5, 6, 6}, false},
                                           RingCase{{0, -1, -1, -1, 5, 5, -1, -1, -1, -1}, true}));

TEST_F(UpgradePanelTest, EarningRaisesTheRatioAndItSurvivesARestart) {
    StartWith(1000);
    Click("UI/UpgradePanel/Earning");
    EXPECT_EQ(Panel().MoneyRatio, 1.2f);
    EXPECT_EQ(prefs().GetFloat("MoneyRatio", 0), 1.2f);
    EXPECT_EQ(CoinManager::coin, 1000.0 - 77);  // the price is not scaled
    const float ratio = prefs().GetFloat("MoneyRatio", 0);
    // Only the ratio is seeded this time, so the 1.2 seen afterwards must have been read from the
    // store at start.
    Start([&](engine::Prefs& p) { p.SetFloat("MoneyRatio", ratio); });
    EXPECT_EQ(Panel().MoneyRatio, 1.2f);
}

TEST_F(UpgradePanelTest, FactorTurnsToOnePointOhThreeAtTheMaximumCount) {
    StartWith(1e9f);
    UpgradePanel& panel = Panel();
    panel.maxearningLeve1 = 2;
    // Read before the first purchase, as the panel overwrites this field once the maximum is
    // passed.
    const float sceneFactor = panel.Earningratio;
    std::vector<float> factors;
    // The factor a purchase raises its price by is the one in force after its payment.
    for (int i = 0; i < 4; ++i) {
        panel.UpgradeMoneyValue();
        factors.push_back(panel.Earningratio);
    }
    EXPECT_EQ(factors, (std::vector<float>{sceneFactor, sceneFactor, 1.03f, 1.03f}));
}

}  // namespace
}  // namespace game::test
