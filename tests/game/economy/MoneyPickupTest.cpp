#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/arena/AICtrl.h"
#include "game/economy/CoinManager.h"
#include "game/economy/CoinTweenPanel.h"
#include "game/economy/ResManager.h"
#include "game/economy/UIManager.h"
#include "game/framework/DataManager.h"
#include "game/framework/LPoolManager.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

// The pickups on the real scene, fresh game (earnings ratio 1). The first worker is held still, so
// that the pickups are the only payments.
class MoneyPickupTest : public MainSceneTest {
  protected:
    void Start(const std::function<void(engine::Prefs&)>& seed = nullptr) {
        MainSceneTest::Start(seed);
        scene().ForEachObject([](engine::GameObject& object) {
            if (auto* worker = object.GetComponent<AICtrl>()) worker->SetEnabled(false);
        });
    }
    CoinManager& Ledger() { return *CoinManager::instance; }
    CoinTweenPanel& Panel() { return *Ledger().coinTweenPanel; }
    engine::Transform& Spine() { return Object("Character/Hips/Spine").transform(); }
    engine::Vector2 ScreenPoint(const engine::Transform& t) {
        return engine::Vector2(engine::Camera::Main()->WorldToScreenPoint(t.position()));
    }
    int BusyIcons() {
        int busy = 0;
        for (engine::Transform* icon : UIManager::instance->transform().children())
            busy += icon->gameObject().name.starts_with("UIMoney") && icon->gameObject().activeSelf() ? 1 : 0;
        return busy;
    }
    // The balance after each payment that an arriving coin makes.
    void ListenToArrivals() {
        Panel().onReceivedCoin.AddListener([this](int32_t share) {
            shares_.push_back(share);
            balances_.push_back(CoinManager::coin);
        });
    }
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

    std::vector<int32_t> shares_;
    std::vector<double> balances_;
};

TEST_F(MoneyPickupTest, AShowerFromTheCharacterLeavesItsScreenPointAndPaysItsAmountInTwentyArrivals) {
    Start();
    ListenToArrivals();
    const double before = CoinManager::coin;
    Ledger().ShowCoinsFrom(Spine(), 45);
    Frames(1);
    const engine::Vector2 character = ScreenPoint(Spine());
    int flying = 0;
    for (const auto& coin : Panel().coinTweens) {
        if (!coin->gameObject().activeSelf()) continue;
        ++flying;
        const engine::Vector3 at = coin->transform().position();  // overlay: world units are pixels
        EXPECT_NEAR(at.x, character.x, 3.0f);
        EXPECT_NEAR(at.y, character.y, 3.0f);
    }
    EXPECT_EQ(flying, 20);

    RunSeconds(1.5f);
    ASSERT_EQ(shares_.size(), 20u);
    double paid = 0;
    for (size_t i = 0; i < shares_.size(); ++i) {
        // Each arrival pays its share into the ledger at once, through UpdateMoney.
        EXPECT_EQ(balances_[i] - (i == 0 ? before : balances_[i - 1]), shares_[i]) << i;
        paid += shares_[i];
    }
    EXPECT_EQ(paid, 45);
    EXPECT_EQ(CoinManager::coin - before, 45);  // nothing else paid meanwhile
    EXPECT_EQ(prefs().GetFloat("MainTotalMoney", -1), static_cast<float>(CoinManager::coin));
    EXPECT_EQ(Object("UI/MoneyCounter/MoneyCount").GetComponent<engine::Text>()->text, "45");
}

TEST_F(MoneyPickupTest, TheDeveloperKeySendsTwentyCoinsWorthAHundredOnlyInDeveloperMode) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "with --dev" : "without --dev");
        Start();
        engine().SetDeveloperMode(developer);
        const double before = CoinManager::coin;
        engine().input().KeyDown("c");
        Frames(1);
        int flying = 0;
        for (const auto& coin : Panel().coinTweens) flying += coin->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(flying, developer ? 20 : 0);
        RunSeconds(1.5f);
        EXPECT_EQ(CoinManager::coin - before, developer ? 100 : 0);
    }
}

TEST_F(MoneyPickupTest, ASingleCoinPaysOneAndThenRunsTheCallback) {
    Start();
    ListenToArrivals();
    double seen = -1;
    Ledger().ShowSingleCoin([&] { seen = CoinManager::coin; });
    RunSeconds(0.6f);  // speed 2 over a flight of 1 s
    EXPECT_EQ(shares_, std::vector<int32_t>{1});
    EXPECT_EQ(seen, 1);
}

TEST_F(MoneyPickupTest, IconsLeaveOneByOneAndPayOnArrival) {
    Start();
    engine::GameObject& source = Object("Character");
    const engine::Vector3 scale = source.transform().localScale();
    Ledger().StartTask(Ledger().PickMoney(source, 3, false, 5));
    std::vector<int> paidAtFrame;
    double last = CoinManager::coin;
    for (int frame = 1; frame <= 90; ++frame) {
        Frames(1);
        if (CoinManager::coin != last) paidAtFrame.push_back(frame);
        last = CoinManager::coin;
    }
    EXPECT_EQ(CoinManager::coin, 15);
    // 0.15 s wait + 0.4 s flight, then every 0.17 s, to a frame.
    ASSERT_EQ(paidAtFrame.size(), 3u);
    EXPECT_NEAR(paidAtFrame[0], 33, 1);
    EXPECT_NEAR(paidAtFrame[1] - paidAtFrame[0], 10.2, 1);
    EXPECT_NEAR(paidAtFrame[2] - paidAtFrame[1], 10.2, 1);
    EXPECT_EQ(source.transform().localScale(), scale);
    EXPECT_EQ(BusyIcons(), 0);

    // None at all: nothing flies, and `hide` still shrinks the source.
    Ledger().StartTask(Ledger().PickMoney(source, 0, true));
    EXPECT_EQ(source.transform().localScale(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(BusyIcons(), 0);
}

TEST_F(MoneyPickupTest, ABurstEndsWithEveryIconBackInItsPool) {
    Start();
    engine::GameObject& source = Object("Character");
    const int poolSize = LPoolManager::Find("UIMoney")->runTimeSize();
    Ledger().StartTask(Ledger().PickMoreMoney(source, 8, 5));
    Frames(1);
    ASSERT_EQ(Ledger().coinList.size(), 8u);
    EXPECT_EQ(BusyIcons(), 8);
    // The first icon stands exactly on the source's point, the others around it.
    const engine::Vector2 u = ScreenPoint(source.transform());
    const engine::Vector3 first = Ledger().coinList[0]->position();
    EXPECT_NEAR(first.x, u.x, 0.01f);
    EXPECT_NEAR(first.y, u.y, 0.01f);
    for (const auto& icon : Ledger().coinList) EXPECT_EQ(icon->gameObject().layer, 5);
    RunSeconds(1.0f);  // 0.1 s, seven gaps of 0.05 s, a flight of 0.3 s
    EXPECT_EQ(BusyIcons(), 0);
    EXPECT_EQ(CoinManager::coin, 40);
    EXPECT_EQ(LPoolManager::Find("UIMoney")->runTimeSize(), poolSize);  // all reused, none made

    // An empty burst ends after 0.1 s having paid nothing.
    Ledger().StartTask(Ledger().PickMoreMoney(source, 0, 5));
    RunSeconds(0.2f);
    EXPECT_EQ(CoinManager::coin, 40);
}

TEST_F(MoneyPickupTest, APickupStartingOffTheScreenStillArrives) {
    Start();
    // Behind the camera, and in its very plane: both have no sensible screen point.
    engine::GameObject& behind = scene().CreateObject("Behind");
    behind.transform().SetPosition({0, 9.4f, -20});
    engine::GameObject& beside = scene().CreateObject("Beside");
    beside.transform().SetPosition(Object("Main Camera").transform().position() + engine::Vector3(3, 0, 0));
    Ledger().StartTask(Ledger().PickMoney(behind, 2, false, 5));
    Ledger().StartTask(Ledger().PickMoreMoney(beside, 3, 1));
    Ledger().ShowCoinsFrom(beside.transform(), 40);
    RunSeconds(1.5f);
    EXPECT_EQ(CoinManager::coin, 10 + 3 + 40);
    EXPECT_EQ(BusyIcons(), 0);
}

TEST_F(MoneyPickupTest, APickupCutOffByTheSceneGoingPaysNothingAfterwardsAndNothingTwice) {
    Start();
    engine::GameObject& source = Object("Character");
    Ledger().StartTask(Ledger().PickMoney(source, 6, false, 5));
    Ledger().ShowCoinsFrom(Spine(), 40);
    RunSeconds(0.75f);  // two icons and some coins have landed
    const double paid = CoinManager::coin;
    ASSERT_GT(paid, 0);
    ASSERT_EQ(prefs().GetFloat("MainTotalMoney", -1), static_cast<float>(paid));

    // The interface goes with its scene while icons and coins are in flight.
    scene().Destroy(Object("UI"));
    RunSeconds(2.0f);
    EXPECT_EQ(CoinManager::coin, paid);
    for (const auto& line : engine::Log::Lines())
        EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;

    // The next scene starts from what was stored, and the cut-off pickups add nothing to it.
    const float stored = prefs().GetFloat("MainTotalMoney", -1);
    Start([stored](engine::Prefs& p) { p.SetFloat("MainTotalMoney", stored); });
    RunSeconds(2.0f);
    EXPECT_EQ(CoinManager::coin, paid);
}

TEST_F(MoneyPickupTest, IconsHiddenInFlightPayNothingEvenWhenHandedOutAgain) {
    Start();
    engine::GameObject& source = Object("Character");
    Ledger().StartTask(Ledger().PickMoreMoney(source, 4, 5));
    RunSeconds(0.45f);  // the first two have landed, two are in flight
    ASSERT_EQ(CoinManager::coin, 10);
    LPoolManager::DestroyAll();  // as a level change would: every icon back in its pool
    Ledger().StartTask(Ledger().PickMoney(source, 12, false, 1));  // reuses those icons at once
    RunSeconds(3.0f);
    EXPECT_EQ(CoinManager::coin, 10 + 12);
    EXPECT_EQ(BusyIcons(), 0);
}

TEST_F(MoneyPickupTest, TheSecondCounterShowsTheRecordsMoneyAndAddsWhatFliesToIt) {
    Start();
    engine::Text& count = *Object("UI/ResCounter/UIMoneyCount").GetComponent<engine::Text>();
    EXPECT_EQ(count.text, "80");
    ResManager& res = UIManager::GetPanel<ResManager>();
    res.Calculate(2.5f, 2);
    EXPECT_EQ(count.text, "85");
    EXPECT_EQ(nlohmann::json::parse(prefs().GetString("Data", "{}"))["player"]["Money"], 85);

    engine::GameObject& pickup = scene().CreateObject("Pickup");
    pickup.transform().SetPosition({1, 1, 0});
    res.MakeMoney(pickup, 7);
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_EQ(BusyIcons(), 1);
    RunSeconds(1.1f);
    EXPECT_EQ(count.text, "92");
    EXPECT_EQ(BusyIcons(), 0);
    EXPECT_EQ(CoinManager::coin, 0);  // the ledger's balance is another thing
}

// The record's money is no second balance: neither the coin nor a place under the counter.
TEST_F(MoneyPickupTest, TheSecondCounterDoesNotReadAsASecondBalance) {
    Start();
    EXPECT_NE(Object("UI/ResCounter/UIMoneyIcon").GetComponent<engine::Image>()->sprite,
              Object("UI/MoneyCounter/MoneyIcon").GetComponent<engine::Image>()->sprite);
    const auto record = Object("UI/ResCounter").GetComponent<engine::RectTransform>()->WorldCorners();
    const auto balance = Object("UI/MoneyCounter").GetComponent<engine::RectTransform>()->WorldCorners();
    // Corners run bottom left, top left, top right, bottom right.
    const bool under =
        record[2].x > balance[0].x && record[0].x < balance[2].x && record[1].y <= balance[0].y;
    EXPECT_FALSE(under) << "the record's counter stands under the balance";
}

}  // namespace
}  // namespace game::test
