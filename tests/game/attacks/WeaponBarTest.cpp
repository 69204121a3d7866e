#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/attacks/ButtonData.h"
#include "game/attacks/ControlUI.h"
#include "game/attacks/WeaponFactory.h"
#include "game/economy/CoinManager.h"
#include "game/framework/GameManager.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

class WeaponBarTest : public MainSceneTest {
  protected:
    void StartWith(float balance, const std::function<void(engine::Prefs&)>& more = nullptr) {
        Start([&](engine::Prefs& p) {
            p.SetFloat("MainTotalMoney", balance);
            if (more) more(p);
        });
    }
    std::string Path(const char* weapon) { return std::string("UI/WeaponBar/") + weapon; }
    ButtonData& Data(const char* weapon) { return *Object(Path(weapon)).GetComponent<ButtonData>(); }
    bool Clickable(const char* weapon) {
        return Object(Path(weapon)).GetComponent<engine::Button>()->interactable;
    }
    bool PriceShown(const char* weapon) { return Object(Path(weapon) + "/Price").activeSelf(); }
};

TEST_F(WeaponBarTest, FreshStoreOwnsOnlyTheBat) {
    Start();
    EXPECT_EQ(GameManager::weapon, WeaponType::BaseballBit);
    EXPECT_EQ(prefs().GetInt("BaseballBit", 0), 3);
    EXPECT_EQ(prefs().GetString("Nowbuttton", ""), "BaseballBit");
    for (const char* weapon : {"Axe", "Knife", "Cleaver", "Shuriken", "ShurikenBig", "Revolver"}) {
        EXPECT_EQ(Data(weapon).state, ButtonState::LockButton) << weapon;
        EXPECT_FALSE(PriceShown(weapon)) << weapon;
        EXPECT_FALSE(prefs().HasKey(weapon)) << weapon;
    }
    EXPECT_EQ(Object(Path("BaseballBit")).GetComponent<engine::Image>()->sprite, "weapon_BaseballBit");
}

TEST_F(WeaponBarTest, DeveloperKeyPPutsTheSixWeaponsOnSaleOnlyInDeveloperMode) {
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "with --dev" : "without --dev");
        Start();
        engine().SetDeveloperMode(developer);
        engine().input().KeyDown("p");
        Frames(1);
        engine().input().KeyUp("p");
        for (const char* weapon : {"Axe", "Knife", "Cleaver", "Shuriken", "ShurikenBig", "Revolver"}) {
            EXPECT_EQ(Data(weapon).state, developer ? ButtonState::MoneyButton : ButtonState::LockButton)
                << weapon;
            EXPECT_EQ(PriceShown(weapon), developer) << weapon;
        }
        EXPECT_EQ(Data("BaseballBit").state, ButtonState::SelectButton) << "the owned bat stays owned";
    }
}

TEST_F(WeaponBarTest, UnlockPutsTheWeaponOnSaleAndTheBalanceMakesItClickable) {
    StartWith(0);
    ControlUI::instance->UpdateButtonState("Axe");
    EXPECT_EQ(Data("Axe").state, ButtonState::MoneyButton);
    EXPECT_TRUE(PriceShown("Axe"));
    EXPECT_EQ(Object(Path("Axe") + "/Price").GetComponent<engine::Text>()->text, "300");
    EXPECT_EQ(prefs().GetInt("Axe", 0), 2);
    Frames(2);
    EXPECT_FALSE(Clickable("Axe"));
    CoinManager::instance->UpdateMoney(300);  // exactly the price
    Frames(1);
    EXPECT_TRUE(Clickable("Axe"));
    Click(Path("Axe"));
    EXPECT_EQ(CoinManager::coin, 0.0);
    EXPECT_EQ(prefs().GetInt("Axe", 0), 3);
    EXPECT_EQ(prefs().GetString("Nowbuttton", ""), "Axe");
    EXPECT_EQ(GameManager::weapon, WeaponType::Axe);
    EXPECT_FALSE(PriceShown("Axe"));
}

TEST_F(WeaponBarTest, KnifeBecomesClickableInTheFirstFrameTheBalanceCoversIt) {
    StartWith(799, [](engine::Prefs& p) { p.SetInt("Knife", 2); });
    EXPECT_FALSE(Clickable("Knife"));
    CoinManager::instance->UpdateMoney(1);
    Frames(1);
    EXPECT_TRUE(Clickable("Knife"));
    // Clickable stays, but a click the balance no longer covers buys nothing.
    CoinManager::instance->UpdateMoney(-1);
    Click(Path("Knife"));
    EXPECT_EQ(prefs().GetInt("Knife", 0), 2);
    CoinManager::instance->UpdateMoney(1);
    Click(Path("Knife"));
    EXPECT_EQ(prefs().GetInt("Knife", 0), 3);
    EXPECT_EQ(GameManager::weapon, WeaponType::Knife);
}

TEST_F(WeaponBarTest, OwnedWeaponsAreChosenAgainByAClickAndTheChoiceSurvives) {
    StartWith(0, [](engine::Prefs& p) {
        p.SetInt("Knife", 3);
        p.SetString("Nowbuttton", "Knife");
    });
    Click(Path("BaseballBit"));
    EXPECT_EQ(GameManager::weapon, WeaponType::BaseballBit);
    Click(Path("Knife"));
    EXPECT_EQ(GameManager::weapon, WeaponType::Knife);
    EXPECT_EQ(prefs().GetString("Nowbuttton", ""), "Knife");
}

TEST_F(WeaponBarTest, UnknownKeysAndNamesChangeNothing) {
    Start();
    ControlUI::instance->UpdateButtonState("Spoon");
    for (const char* weapon : {"Axe", "Knife", "Cleaver", "Shuriken", "ShurikenBig", "Revolver"})
        EXPECT_EQ(Data(weapon).state, ButtonState::LockButton);
    ControlUI::UpgradeWeaponMode("Ball");
    EXPECT_EQ(prefs().GetString("Nowbuttton", ""), "Ball");
    EXPECT_EQ(GameManager::weapon, WeaponType::BaseballBit);
}

TEST_F(WeaponBarTest, LockedButtonsDoNothing) {
    StartWith(1e6f);
    Click(Path("Revolver"));
    EXPECT_EQ(CoinManager::coin, 1e6);
    EXPECT_FALSE(prefs().HasKey("Revolver"));
}

TEST(InspectorRotationTest, RoundsToOneDecimal) {
    engine::Engine engine;
    engine::Transform& t = engine.scene().CreateObject("Gun").transform();
    t.SetLocalEulerAngles({1.26f, 20, 3.04f});
    EXPECT_EQ(WeaponFactory::GetInspectorRotationValueMethod(t), engine::Vector3(1.3f, 20.0f, 3.0f));
}

}  // namespace
}  // namespace game::test
