/*
 * Drives the weapon bar on the main scene and checks that four things agree: the buttons' states
 * and looks, the preferences store, the coin balance and the current weapon. A test seeds the
 * store, starts the scene, then acts through clicks, balance changes or direct calls and reads the
 * results back. In the store a locked weapon has no key, 2 means on sale and 3 means owned, while
 * "Nowbuttton" holds the name of the chosen one. A change of balance reaches a button's look only
 * when frames run, so the tests step frames before they look. The rotation test at the end needs
 * no scene file and checks rounding alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/attacks/ButtonData.h"
#include "game/attacks/ControlUI.h"
#include "game/attacks/WeaponButtonFeedback.h"
#include "game/attacks/WeaponFactory.h"
#include "game/economy/CoinManager.h"
#include "game/framework/GameManager.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

class WeaponBarTest : public MainSceneTest {
  protected:
    // The balance is written first and the extra seeding runs after it, so a test's own values win
    // if both write the same key.
    void StartWith(float balance, const std::function<void(engine::Prefs&)>& more = nullptr) {
        Start([&](engine::Prefs& p) {
            p.SetFloat("MainTotalMoney", balance);
            if (more) more(p);
        });
    }
    // The weapon's name serves both as the object's name under the bar and as its key in the
    // store, so one string reaches both.
    std::string Path(const char* weapon) { return std::string("UI/WeaponBar/") + weapon; }
    ButtonData& Data(const char* weapon) { return *Object(Path(weapon)).GetComponent<ButtonData>(); }
    bool Clickable(const char* weapon) {
        return Object(Path(weapon)).GetComponent<engine::Button>()->interactable;
    }
    bool PriceShown(const char* weapon) { return Object(Path(weapon) + "/Price").activeSelf(); }
    engine::Text& Price(const char* weapon) {
        return *Object(Path(weapon) + "/Price").GetComponent<engine::Text>();
    }
    // Differs from PriceShown: the price object can be active with its text readable while the
    // Image behind it is switched off. The Image is on only when the weapon is on sale and
    // affordable.
    bool TagShown(const char* weapon) {
        return Object(Path(weapon) + "/Price").GetComponent<engine::Image>()->enabled();
    }
    engine::Transform& Face(const char* weapon) { return Object(Path(weapon)).transform(); }
    // The w of a rotation is the cosine of half its angle, so it is 1 when level. A limit of
    // 0.9999 is a half angle of about 0.8 degrees, which means tilts under about 1.6 degrees count
    // as level. The absolute value is needed because a quaternion and its negative are the same
    // rotation.
    bool Tilted(const char* weapon) { return std::abs(Face(weapon).localRotation().w) < 0.9999f; }
    // Counts over all the plays the audio has recorded, so the number grows through a test and
    // does not fall back between taps.
    long Denials() {
        const auto plays = engine().Get<engine::Audio>().Plays();
        return std::count_if(plays.begin(), plays.end(), [](const auto& p) { return p.clip == "denied"; });
    }
};

TEST_F(WeaponBarTest, FreshStoreOwnsOnlyTheBat) {
    Start();
    EXPECT_EQ(GameManager::weapon, WeaponType::BaseballBit);
    // The default of 0 differs from 3, so this passes only if the start itself wrote the bat as
    // owned.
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
        // The key is held across one frame so that the frame sees it down; released before, the
        // press could go unnoticed.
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
    // 0 + 300 covers a price of 300 and the purchase leaves 0, so the comparison with the price
    // has to include equality.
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
    // Seeding 2 puts the knife on sale from the start, with no unlock call. A balance of 799 falls
    // short and 799 + 1 = 800 is enough.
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

TEST_F(WeaponBarTest, ATapTheBalanceNoLongerCoversIsDeniedOutLoudAndAPayingTapIsNot) {
    StartWith(300, [](engine::Prefs& p) {
        p.SetInt("Axe", 2);
        p.SetInt("UpperLeftPoint", -1);  // no worker earning meanwhile
    });
    ASSERT_TRUE(Clickable("Axe"));
    // 300 - 10 = 290, below the axe's 300, while the button was already made clickable by the
    // starting balance. This is the one way to tap a lit button without the money for it.
    CoinManager::instance->UpdateMoney(-10);
    Frames(1);
    ASSERT_TRUE(Clickable("Axe")) << "the button stays lit";
    // Read before the tap and with the balance short, so it is the price's resting colour and not
    // the one used on the affordable tag.
    const engine::Color gold = Price("Axe").color;

    const double balance = CoinManager::coin;
    Click(Path("Axe"));
    EXPECT_EQ(CoinManager::coin, balance) << "nothing is charged";
    EXPECT_EQ(Data("Axe").state, ButtonState::MoneyButton);
    EXPECT_EQ(Denials(), 1);
    EXPECT_LT(Price("Axe").color.g, 0.5f) << "the price flashes red";
    EXPECT_TRUE(Tilted("Axe")) << "the button shakes";
    Frames(60);
    EXPECT_EQ(Price("Axe").color, gold) << "the flash ends on the price's own colour";
    EXPECT_FALSE(Tilted("Axe")) << "the shake ends level";
    // Asked again after the 60 frames, so a sound repeated while the button shakes would be
    // caught.
    EXPECT_EQ(Denials(), 1) << "one sound per tap";

    CoinManager::instance->UpdateMoney(10);
    Frames(1);
    Click(Path("Axe"));
    EXPECT_EQ(Data("Axe").state, ButtonState::SelectButton);
    // The count still includes the earlier refusal, so 1 here means that the paying tap added
    // none.
    EXPECT_EQ(Denials(), 1) << "a paying tap is not denied";
    EXPECT_FALSE(Tilted("Axe"));
}

TEST_F(WeaponBarTest, TheAffordableLookFollowsTheBalanceWhileTheWeaponIsOnSale) {
    StartWith(0, [](engine::Prefs& p) {
        p.SetInt("Axe", 2);
        p.SetInt("UpperLeftPoint", -1);  // no worker earning meanwhile
    });
    const engine::Color gold = Price("Axe").color;
    // Each change is added to the running balance: 0 + 299 = 299, then 300, then 299.5, then 300
    // again. The half coin shows that 299.5 is not rounded up to the price.
    struct Step {
        double change;
        bool affordable;
    };
    // The axe costs 300; the look turns off again below it though the button stays clickable.
    for (const Step& step : {Step{299, false}, Step{1, true}, Step{-0.5, false}, Step{0.5, true}}) {
        SCOPED_TRACE(CoinManager::coin + step.change);
        CoinManager::instance->UpdateMoney(step.change);
        Frames(20);
        EXPECT_EQ(TagShown("Axe"), step.affordable);
        EXPECT_EQ(Data("Axe").GetComponent<WeaponButtonFeedback>()->affordableShown(), step.affordable);
        // The pulse varies the scale over time, so only "larger than 1" can be asked of it; when
        // it is off the scale must be exactly 1, as checked below.
        EXPECT_EQ(Face("Axe").localScale().x > 1.0f, step.affordable) << "the pulse";
        if (!step.affordable) {
            EXPECT_EQ(Face("Axe").localScale(), engine::Vector3(1, 1, 1));
            EXPECT_EQ(Price("Axe").color, gold);
        } else {
            EXPECT_NE(Price("Axe").color, gold) << "the price reads on the tag";
        }
    }
    // The last step left the balance at 300 with the affordable look on, so the purchase itself
    // has to clear the tag and the pulse.
    Click(Path("Axe"));
    Frames(1);
    EXPECT_FALSE(TagShown("Axe")) << "an owned weapon is not for sale";
    EXPECT_EQ(Face("Axe").localScale(), engine::Vector3(1, 1, 1));
    EXPECT_FALSE(TagShown("Knife")) << "a locked button never shows it";
}

TEST_F(WeaponBarTest, OwnedWeaponsAreChosenAgainByAClickAndTheChoiceSurvives) {
    // Only the knife needs seeding as owned, because the start gives the bat anyway.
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

// What a run leaves in the store, written into the next run's store as a restart reads it.
std::function<void(engine::Prefs&)> Restore(const std::vector<engine::Prefs::Entry>& saved) {
    // The entries are captured by copy, so the function does not depend on the store they were
    // read from when Start runs it later.
    return [saved](engine::Prefs& p) {
        for (const auto& e : saved) {
            if (e.type == engine::Prefs::Type::Int) p.SetInt(e.key, e.i);
            if (e.type == engine::Prefs::Type::Float) p.SetFloat(e.key, e.f);
            if (e.type == engine::Prefs::Type::String) p.SetString(e.key, e.s);
        }
    };
}

TEST_F(WeaponBarTest, TheChosenWeaponIsStillCurrentAfterARestart) {
    // The bat first in the bar, the knife started last: without care the knife would win.
    for (const char* choice : {"BaseballBit", "Axe", "Knife"}) {
        SCOPED_TRACE(choice);
        StartWith(0, [](engine::Prefs& p) {
            p.SetInt("Axe", 3);
            p.SetInt("Knife", 3);
        });
        Click(Path(choice));
        ASSERT_EQ(prefs().GetString("Nowbuttton", ""), choice);
        // Kept in a local because the second start sets the current weapon anew.
        const WeaponType chosen = GameManager::weapon;
        Start(Restore(prefs().Entries()));
        EXPECT_EQ(GameManager::weapon, chosen);
        EXPECT_EQ(prefs().GetString("Nowbuttton", ""), choice) << "the stored choice is not rewritten";
        EXPECT_EQ(ControlUI::instance->Nowbuttton, choice);
    }
}

TEST_F(WeaponBarTest, TheCurrentWeaponsButtonAloneShowsTheFrameOnEveryChoice) {
    StartWith(1000, [](engine::Prefs& p) {
        p.SetInt("Axe", 3);
        p.SetInt("Knife", 2);
        p.SetString("Nowbuttton", "Axe");
    });
    // Collects each framed button in bar order, so comparing with a single name proves both that
    // this button has the frame and that no other has.
    auto framed = [&] {
        std::vector<std::string> out;
        for (const char* weapon :
             {"BaseballBit", "Axe", "Knife", "Cleaver", "Shuriken", "ShurikenBig", "Revolver"})
            if (Object(Path(weapon) + "/Selected").activeSelf()) out.push_back(weapon);
        return out;
    };
    EXPECT_EQ(framed(), std::vector<std::string>{"Axe"}) << "after the start";
    Click(Path("BaseballBit"));
    EXPECT_EQ(framed(), std::vector<std::string>{"BaseballBit"}) << "after a choice";
    Click(Path("Knife"));
    EXPECT_EQ(prefs().GetInt("Knife", 0), 3);
    EXPECT_EQ(framed(), std::vector<std::string>{"Knife"}) << "after a purchase";
    Click(Path("Revolver"));
    EXPECT_EQ(framed(), std::vector<std::string>{"Knife"}) << "a locked button changes nothing";
    EXPECT_FALSE(Object(Path("Knife") + "/Price").activeSelf()) << "the button's own look is as before";
}

// One case of a start with a stored choice. A state other than 3 is not owned, so the choice falls
// back to the last owned button, the knife; the axe at 3 is the counterexample whose stored choice
// is kept.
struct StoredChoice {
    const char* stored;   // "Nowbuttton" before the run
    int storedState;      // what the store holds under that name (0: nothing)
    WeaponType expected;  // current after the start
};

TEST_F(WeaponBarTest, AStoredChoiceThatIsNotOwnedLeavesTheLastOwnedButtonCurrent) {
    // Owned: bat, axe, knife; in bar order the knife starts last.
    for (const StoredChoice& c :
         {StoredChoice{"Cleaver", 2, WeaponType::Knife}, StoredChoice{"Revolver", 1, WeaponType::Knife},
          StoredChoice{"Ball", 0, WeaponType::Knife}, StoredChoice{"Axe", 3, WeaponType::Axe}}) {
        SCOPED_TRACE(c.stored);
        StartWith(0, [&](engine::Prefs& p) {
            p.SetInt("Axe", 3);
            p.SetInt("Knife", 3);
            // For 0 no key is written, which leaves "Ball" as a bare name in "Nowbuttton" with no
            // state behind it.
            if (c.storedState) p.SetInt(c.stored, c.storedState);
            p.SetString("Nowbuttton", c.stored);
        });
        EXPECT_EQ(GameManager::weapon, c.expected);
    }
}

TEST_F(WeaponBarTest, UnknownKeysAndNamesChangeNothing) {
    Start();
    ControlUI::instance->UpdateButtonState("Spoon");
    for (const char* weapon : {"Axe", "Knife", "Cleaver", "Shuriken", "ShurikenBig", "Revolver"})
        EXPECT_EQ(Data(weapon).state, ButtonState::LockButton);
    // The name is stored even though no weapon answers to it, and only the current weapon stays as
    // it was. A later start can therefore find such a name, the "Ball" case of the test above.
    ControlUI::UpgradeWeaponMode("Ball");
    EXPECT_EQ(prefs().GetString("Nowbuttton", ""), "Ball");
    EXPECT_EQ(GameManager::weapon, WeaponType::BaseballBit);
}

TEST_F(WeaponBarTest, LockedButtonsDoNothing) {
    // A million is far above the prices used here, so the refusal comes from the lock and not from
    // the balance. The float holds 1e6 exactly, which allows the exact comparison below.
    StartWith(1e6f);
    Click(Path("Revolver"));
    EXPECT_EQ(CoinManager::coin, 1e6);
    EXPECT_FALSE(prefs().HasKey("Revolver"));
}

TEST(InspectorRotationTest, RoundsToOneDecimal) {
    engine::Engine engine;
    engine::Transform& t = engine.scene().CreateObject("Gun").transform();
    // One angle rounds up (1.26 to 1.3), one rounds down (3.04 to 3.0) and a whole number stays as
    // it is, so neither cutting off nor always rounding up would pass.
    t.SetLocalEulerAngles({1.26f, 20, 3.04f});
    EXPECT_EQ(WeaponFactory::GetInspectorRotationValueMethod(t), engine::Vector3(1.3f, 20.0f, 3.0f));
}

}  // namespace
}  // namespace game::test
