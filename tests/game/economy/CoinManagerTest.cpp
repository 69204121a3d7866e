/*
 * Checks how payments change the balance, the counter text and the stored keys, and how the money
 * icon pulses. The balance is a static double, stored both as a float and as an exact text. Tests
 * start the scene with a stored balance, and some with a ratio, call UpdateMoney and compare these
 * places, while the pulse test steps frames instead.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/economy/CoinManager.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

class CoinManagerTest : public MainSceneTest {
  protected:
    CoinManager& Ledger() { return *CoinManager::instance; }
    std::string Counter() { return Object("UI/MoneyCounter/MoneyCount").GetComponent<engine::Text>()->text; }
    void StartWithBalance(float balance, float ratio = 1.0f) {
        Start([&](engine::Prefs& p) {
            p.SetFloat("MainTotalMoney", balance);
            p.SetFloat("MoneyRatio", ratio);
        });
    }
};

TEST_F(CoinManagerTest, FreshStoreStartsAtZero) {
    Start();
    EXPECT_EQ(CoinManager::coin, 0.0);
    EXPECT_EQ(Counter(), "0");
}

TEST_F(CoinManagerTest, PaymentsInAreScaledInSinglePrecisionAndPaymentsOutAreNot) {
    StartWithBalance(0, 1.2f);
    Ledger().UpdateMoney(100);
    // 1.2f is slightly more than 1.2, and 100 times it, rounded to a float, is 120.00000762939453.
    // The same product in double would be about 120.00000476837158 and fail here.
    EXPECT_EQ(CoinManager::coin, 120.00000762939453);
    EXPECT_EQ(Counter(), "120");
    const double before = CoinManager::coin;
    Ledger().UpdateMoney(-50);
    // A payment out is taken as given: 50 leaves the balance, where scaling by 1.2 would take 60.
    EXPECT_EQ(CoinManager::coin, before - 50);
}

TEST_F(CoinManagerTest, ZeroStillRewritesAndStores) {
    StartWithBalance(1500);
    // The keys are gone but the ledger still holds 1500 in memory, so a payment of 0 must write it
    // out again and not return early.
    prefs().DeleteAll();
    Ledger().UpdateMoney(0);
    EXPECT_EQ(prefs().GetFloat("MainTotalMoney", -1), 1500.0f);
    EXPECT_EQ(Counter(), "1.5K");
}

TEST_F(CoinManagerTest, SmallPaymentsStillCountAboveTheFloatLimit) {
    // 16777216 is 2^24, from where a float can no longer hold every whole number: adding 1 in
    // single precision would give the same value back.
    StartWithBalance(16777216.0f);
    Ledger().UpdateMoney(1);
    EXPECT_EQ(CoinManager::coin, 16777217.0);
    EXPECT_EQ(prefs().GetFloat("MainTotalMoney", 0), 16777216.0f);  // the float key keeps its old form
    EXPECT_EQ(prefs().GetString("MainTotalMoneyExact", ""), "16777217");
}

TEST_F(CoinManagerTest, ExactBalanceIsReadBackUnlessTheFloatWasChanged) {
    // 16777217 rounded to a float is 16777216, which matches the float key, so the text is
    // believed. In the second start 1000 does not match it, and the float wins.
    Start([](engine::Prefs& p) {
        p.SetFloat("MainTotalMoney", 16777216.0f);
        p.SetString("MainTotalMoneyExact", "16777217");
    });
    EXPECT_EQ(CoinManager::coin, 16777217.0);
    Start([](engine::Prefs& p) {
        p.SetFloat("MainTotalMoney", 1000.0f);  // edited by hand: the text is stale
        p.SetString("MainTotalMoneyExact", "16777217");
    });
    EXPECT_EQ(CoinManager::coin, 1000.0);
}

TEST_F(CoinManagerTest, CounterUsesTheSuffixes) {
    StartWithBalance(22222222.0f);
    Ledger().UpdateMoney(0);
    EXPECT_EQ(Counter(), "22.22M");
}

TEST_F(CoinManagerTest, PulsesNeverOverlapAndEndAtRest) {
    Start();
    engine::Transform& icon = *Ledger().coinImage;
    const engine::Vector3 rest = Ledger().startScale_MoneyIcon;
    Ledger().MoneyIconChangeScale();
    Frames(3);
    const engine::Vector3 growing = icon.localScale();
    EXPECT_GT(growing.y, rest.y);
    Ledger().MoneyIconChangeScale();  // ignored: still pulsing
    Frames(30);
    // The comparison is exact, so a pulse has to end by setting the rest scale itself and not
    // merely close to it.
    EXPECT_EQ(icon.localScale(), rest);
}

}  // namespace
}  // namespace game::test
