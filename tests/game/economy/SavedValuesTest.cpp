/*
 * Starts the main scene on saves with unusable contents and checks what the game then plays with
 * and which "saved value" lines it logs. One table damages a single value of an otherwise good
 * save and expects the other values to restore; the other stores one known key under a different
 * type and also checks that the entry survives as stored. Both write to the store inside the
 * callback given to Start, then read the live managers, panels and buttons rather than the store.
 * Two plain tests cover both balances being bad at once and the largest accepted ratio.
 */
#include "game/economy/SavedValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/arena/ControlPoint.h"
#include "game/attacks/ButtonData.h"
#include "game/attacks/ControlUI.h"
#include "game/economy/CoinManager.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

// Not a number compares unequal to everything, itself included, so one that got through to the
// game would also fail the equality checks below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// What the game took from the store.
struct Restored {
    // Plain copies of the numbers, so a set taken from one scene stays valid after Start is called
    // again.
    double balance;
    float ratio, add, merge, earning;
};

// A readable save with one damaged value: only that value falls back, with one line naming it.
struct Damaged {
    // Also becomes the test's name suffix, so it must be unique in the table and made of letters,
    // digits or underscores only.
    const char* name;
    std::function<void(engine::Prefs&)> damage;
    // Ends with a space so that the value is matched whole: "MoneyRatio = 0 " does not accept a
    // line about 0.5.
    const char* logged;                                               // the start of the line: key and value
    // Gets the good save's values and changes only the field that should fall back; the second
    // argument carries a fresh game's values for fields that return to those.
    std::function<void(Restored&, const Restored& defaults)> expect;  // from the good save's values
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure; without it the
// struct would be shown as raw bytes.
void PrintTo(const Damaged& c, std::ostream* os) {
    *os << c.name;
}

// The good save every case damages one value of.
void GoodSave(engine::Prefs& p) {
    // Both forms of the balance hold 240.25, which a float represents exactly, so the balance
    // comes out the same whichever of them is read. The prices must differ from a fresh game's, or
    // a lost value would look like a restored one: 31 here against a default of 25 for adding
    // people.
    p.SetFloat("MainTotalMoney", 240.25f);
    p.SetString("MainTotalMoneyExact", "240.25");
    p.SetFloat("MoneyRatio", 1.4f);
    p.SetFloat("AddPeopleNowMoney", 31);
    p.SetFloat("MergePeopleNowMoney", 122);
    p.SetFloat("EarningNowMoney", 63);
}
// Must match GoodSave number for number, since expectations start from it.
const Restored kGood{240.25, 1.4f, 31, 122, 63};

class SavedValuesTest : public MainSceneTest, public ::testing::WithParamInterface<Damaged> {
  protected:
    // Reads the running game, not the store, so it reflects what was accepted after checking. Call
    // it only after Start.
    Restored Taken() {
        const UpgradePanel& panel = UIManager::GetPanel<UpgradePanel>();
        return {CoinManager::coin, panel.MoneyRatio, panel.AddPeopleNowMoney, panel.MergePeopleNowMoney,
                panel.EarningNowMoney};
    }
};

// The game starts twice: once fresh, to learn the scene's own values, then on the damaged save.
// Taking the defaults from the scene means a change to the scene's prices needs no change in the
// table's expectations.
TEST_P(SavedValuesTest, TheDamagedValueFallsBackWithOneLineAndTheRestRestores) {
    Start();
    const Restored defaults = Taken();  // a fresh game: the scene's values
    const Damaged& c = GetParam();
    Start([&](engine::Prefs& p) {
        // The good values go in first, so that the damage overwrites one of them.
        GoodSave(p);
        c.damage(p);
    });
    Restored want = kGood;
    // For AddPriceNaN this turns {240.25, 1.4, 31, 122, 63} into the same set with 31 replaced by
    // the fresh game's price.
    c.expect(want, defaults);
    const Restored got = Taken();
    EXPECT_EQ(got.balance, want.balance);
    EXPECT_EQ(got.ratio, want.ratio);
    EXPECT_EQ(got.add, want.add);
    EXPECT_EQ(got.merge, want.merge);
    EXPECT_EQ(got.earning, want.earning);
    // Counting catches a value reported twice as well as an unexpected complaint about one of the
    // good values.
    int lines = 0;
    for (const auto& line : engine::Log::Lines())
        if (line.text.starts_with("saved value ")) {
            ++lines;
            EXPECT_EQ(line.level, engine::Log::Level::Warning);
            EXPECT_TRUE(line.text.starts_with(std::string("saved value ") + c.logged)) << line.text;
        }
    EXPECT_EQ(lines, 1);
}

// Runs after GoodSave, whose exact text would otherwise supply the balance and hide the damage to
// the float, as the FloatDamagedExactTextGood case shows.
void Balance(engine::Prefs& p, float value) {
    p.SetFloat("MainTotalMoney", value);
    p.SetString("MainTotalMoneyExact", "");  // an older save: the float alone
}

// The fallback depends on the value. A bad float balance gives 0 when it stands alone, but the
// exact text still wins if it is good; a bad exact text falls back to the float. A bad ratio
// becomes 1, and a bad price returns to the scene's own. RatioJustAboveTheLimit logs 1,000,099,968
// because floats near 1e9 are 64 apart: 1,000,100,000 lies halfway between two of them and rounds
// to the even one.
INSTANTIATE_TEST_SUITE_P(
    Values, SavedValuesTest,
    ::testing::Values(
        Damaged{"BalanceNaN", [](auto& p) { Balance(p, kNaN); }, "MainTotalMoney = nan ",
                [](Restored& r, const Restored&) { r.balance = 0; }},
        Damaged{"BalanceInfinite", [](auto& p) { Balance(p, kInf); }, "MainTotalMoney = inf ",
                [](Restored& r, const Restored&) { r.balance = 0; }},
        Damaged{"BalanceMinusInfinite", [](auto& p) { Balance(p, -kInf); }, "MainTotalMoney = -inf ",
                [](Restored& r, const Restored&) { r.balance = 0; }},
        Damaged{"BalanceNegative", [](auto& p) { Balance(p, -1e30f); }, "MainTotalMoney = -1e+30 ",
                [](Restored& r, const Restored&) { r.balance = 0; }},
        Damaged{"BalanceNegativeInFull", [](auto& p) { Balance(p, -3e7f); }, "MainTotalMoney = -30,000,000 ",
                [](Restored& r, const Restored&) { r.balance = 0; }},
        Damaged{"ExactTextNaNFloatGood", [](auto& p) { p.SetString("MainTotalMoneyExact", "nan"); },
                "MainTotalMoneyExact = 'nan' ", [](Restored& r, const Restored&) { r.balance = 240.25; }},
        Damaged{"ExactTextGarbledFloatGood", [](auto& p) { p.SetString("MainTotalMoneyExact", "24o"); },
                "MainTotalMoneyExact = '24o' ", [](Restored& r, const Restored&) { r.balance = 240.25; }},
        Damaged{"FloatDamagedExactTextGood", [](auto& p) { p.SetFloat("MainTotalMoney", kNaN); },
                "MainTotalMoney = nan ", [](Restored&, const Restored&) {}},
        Damaged{"RatioNaN", [](auto& p) { p.SetFloat("MoneyRatio", kNaN); }, "MoneyRatio = nan ",
                [](Restored& r, const Restored&) { r.ratio = 1; }},
        Damaged{"RatioInfinite", [](auto& p) { p.SetFloat("MoneyRatio", kInf); }, "MoneyRatio = inf ",
                [](Restored& r, const Restored&) { r.ratio = 1; }},
        Damaged{"RatioHuge", [](auto& p) { p.SetFloat("MoneyRatio", 3e38f); }, "MoneyRatio = 3e+38 ",
                [](Restored& r, const Restored&) { r.ratio = 1; }},
        Damaged{"RatioJustAboveTheLimit", [](auto& p) { p.SetFloat("MoneyRatio", 1.0001e9f); },
                "MoneyRatio = 1,000,099,968 ", [](Restored& r, const Restored&) { r.ratio = 1; }},
        Damaged{"RatioNegative", [](auto& p) { p.SetFloat("MoneyRatio", -5); }, "MoneyRatio = -5 ",
                [](Restored& r, const Restored&) { r.ratio = 1; }},
        Damaged{"RatioZero", [](auto& p) { p.SetFloat("MoneyRatio", 0); }, "MoneyRatio = 0 ",
                [](Restored& r, const Restored&) { r.ratio = 1; }},
        Damaged{"AddPriceNaN", [](auto& p) { p.SetFloat("AddPeopleNowMoney", kNaN); },
                "AddPeopleNowMoney = nan ", [](Restored& r, const Restored& d) { r.add = d.add; }},
        Damaged{"MergePriceZero", [](auto& p) { p.SetFloat("MergePeopleNowMoney", 0); },
                "MergePeopleNowMoney = 0 ", [](Restored& r, const Restored& d) { r.merge = d.merge; }},
        Damaged{"EarningPriceNegative", [](auto& p) { p.SetFloat("EarningNowMoney", -63); },
                "EarningNowMoney = -63 ", [](Restored& r, const Restored& d) { r.earning = d.earning; }},
        Damaged{"EarningPriceInfinite", [](auto& p) { p.SetFloat("EarningNowMoney", kInf); },
                "EarningNowMoney = inf ", [](Restored& r, const Restored& d) { r.earning = d.earning; }}),
    [](const auto& info) { return std::string(info.param.name); });

// With neither form of the balance usable there is nothing left to fall back on, so it becomes 0.
// Both sources are reported, the number bare and the text in quotes, so the log shows which is
// which.
TEST_F(MainSceneTest, BothBalancesDamagedStartsAtZeroWithALineForEach) {
    Start([](engine::Prefs& p) {
        GoodSave(p);
        p.SetFloat("MainTotalMoney", -5);
        p.SetString("MainTotalMoneyExact", "-5");
    });
    EXPECT_EQ(CoinManager::coin, 0.0);
    EXPECT_TRUE(engine::Log::Contains("saved value MainTotalMoney = -5 "));
    EXPECT_TRUE(engine::Log::Contains("saved value MainTotalMoneyExact = '-5' "));
    EXPECT_EQ(UIManager::GetPanel<UpgradePanel>().MoneyRatio, 1.4f) << "the other keys restore";
}

// The limit itself is allowed: 1e9 is exact as a float and is kept, while the table above has a
// slightly larger ratio refused. No other key is stored here, so the test also shows that absent
// keys are not reported.
TEST_F(MainSceneTest, TheLargestUsableRatioIsKept) {
    Start([](engine::Prefs& p) { p.SetFloat("MoneyRatio", 1e9f); });
    EXPECT_EQ(UIManager::GetPanel<UpgradePanel>().MoneyRatio, 1e9f);
    EXPECT_FALSE(engine::Log::Contains("saved value"));
}

// A key the game knows, stored as another type (a damaged or hand-edited save).
struct OtherType {
    // A key may appear in several cases, so the key alone does not identify one.
    const char* key;
    engine::Prefs::Type type;
    // Store parses this to fit the type, so an Int or Float case needs text that std::stoi or
    // std::stof accepts; otherwise they throw.
    const char* value;  // as stored, in text
    const char* plays;  // what the game plays with, as WhatItPlays shows it
    const char* said;   // the one "saved value" line, or "" for none
    bool kept = true;   // the stored value is left as it is (the weapon choice is written at every start)
};

// These cases have no names of their own and are numbered by GoogleTest, so the key and value
// printed here tell which one failed.
void PrintTo(const OtherType& c, std::ostream* os) {
    *os << c.key << " = " << c.value;
}

class OtherTypeTest : public MainSceneTest, public ::testing::WithParamInterface<OtherType> {
  protected:
    // Picks the setter by the case's type, not by the type the game uses for the key; that
    // mismatch is the point of the case. The test calls it twice, for the game's save and for the
    // reference entry it compares against.
    static void Store(engine::Prefs& p, const OtherType& c) {
        switch (c.type) {
            case engine::Prefs::Type::Int:
                p.SetInt(c.key, std::stoi(c.value));
                break;
            case engine::Prefs::Type::Float:
                p.SetFloat(c.key, std::stof(c.value));
                break;
            case engine::Prefs::Type::String:
                p.SetString(c.key, c.value);
                break;
        }
    }
    // What the game took from the key: a number, a slot's level, a weapon's state, a switch.
    std::string WhatItPlays(const std::string& key) {
        std::ostringstream out;
        // Nine significant digits are enough to tell any two floats apart; the stream's default of
        // six could make a slightly wrong value look right.
        out << std::setprecision(9);
        const UpgradePanel& panel = UIManager::GetPanel<UpgradePanel>();
        // Either key feeds the same balance. A key that matches none of the branches here gives an
        // empty string, which no case expects, so a misspelt key fails.
        if (key == "MainTotalMoney" || key == "MainTotalMoneyExact") out << CoinManager::coin;
        if (key == "AddPeopleNowMoney") out << panel.AddPeopleNowMoney;
        if (key == "MergePeopleNowMoney") out << panel.MergePeopleNowMoney;
        if (key == "MoneyRatio") out << panel.MoneyRatio;
        // An empty slot has level -1, which is what the refused slot values in the table expect.
        for (const auto& slot : ControlPoint::instance->AIPointList)
            if (slot->AIWeaponName == key) out << slot->NowLevel;
        // The lookup is by the button's path, so a key that has no button in the weapon bar finds
        // nothing and is passed over.
        if (engine::GameObject* button = scene().Find("UI/WeaponBar/" + key)) {
            const char* const states[] = {"?", "locked", "for sale", "owned"};
            const int state = static_cast<int>(button->GetComponent<ButtonData>()->state);
            // States 1 to 3 index the names directly, with slot 0 as filler. Any other state
            // prints as its number, so an accepted 99 would show as "99" instead of passing for
            // "locked". The temporary string lives until the end of the statement, so its c_str()
            // is still valid when streamed.
            out << (state >= 1 && state <= 3 ? states[state] : std::to_string(state).c_str());
        }
        if (key == "Nowbuttton") out << ControlUI::instance->Nowbuttton;
        // The switch is judged by the picture the player sees; any sprite but the "on" one counts
        // as off.
        if (key == "sound")
            out << (Object("UI/SettingBtn/S-On-OFF").GetComponent<engine::Image>()->sprite ==
                            "setting_sound_on"
                        ? "on"
                        : "off");
        if (key == "MainTapHint") out << (Object("UI/TapHint").activeSelf() ? "shown" : "hidden");
        return out.str();
    }
};

// What converts without loss is read; anything else plays as the default, with one line naming the
// key, the type found and the value, and stays in the save until the game next writes that key.
TEST_P(OtherTypeTest, IsReadWhenItConvertsWithoutLossElseSaidAndPlayedAsTheDefault) {
    const OtherType& c = GetParam();
    Start([&](engine::Prefs& p) { Store(p, c); });
    EXPECT_EQ(WhatItPlays(c.key), c.plays);
    std::vector<std::string> said;
    for (const auto& line : engine::Log::Lines())
        if (line.text.starts_with("saved value ")) said.push_back(line.text);
    // Comparing whole lists checks the full wording and the number of lines together: an empty
    // expectation means that nothing may be said.
    EXPECT_EQ(said, *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
    if (!c.kept) return;
    // The expected entry is made by the same Store call in a separate store, so parsing and
    // rounding are identical on both sides and the fields can be compared exactly. It is the only
    // entry there, hence index 0.
    auto seeded = engine::Prefs::InMemory();
    Store(*seeded, c);
    const engine::Prefs::Entry want = seeded->Entries().at(0);
    int found = 0;
    for (const auto& e : prefs().Entries())
        if (e.key == c.key) {
            ++found;
            EXPECT_EQ(e.type, want.type) << "left as it was";
            EXPECT_EQ(e.i, want.i);
            EXPECT_EQ(e.f, want.f);
            EXPECT_EQ(e.s, want.s);
        }
    // Fails if the key was dropped from the save, in which case the loop above would have compared
    // nothing.
    EXPECT_EQ(found, 1);
}

using T = engine::Prefs::Type;
// Numbers convert in both directions when nothing is lost: Int 120 serves as a balance and Float 5
// as a level, but 2.5 is not whole and 3e10 exceeds an int's 2,147,483,647. Text is never read as
// a number, even '120'. A converted value must still be in range, so Int -5 is refused as a
// balance, while Float 3 makes the Axe owned. The exact balance stored as a float is refused in
// favour of MainTotalMoney, which this save lacks, so the game plays with 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, OtherTypeTest,
    ::testing::Values(
        OtherType{"MainTotalMoney", T::Int, "120", "120", ""},
        OtherType{"MainTotalMoney", T::String, "120", "0",
                  "saved value MainTotalMoney = '120' is not usable (text, not a number); using 0"},
        OtherType{"MainTotalMoney", T::Int, "-5", "0",
                  "saved value MainTotalMoney = -5 is not usable (a balance cannot be negative); using 0"},
        OtherType{"MainTotalMoneyExact", T::Float, "240.25", "0",
                  "saved value MainTotalMoneyExact = 240.25 is not usable (a float, not text); using "
                  "MainTotalMoney"},
        OtherType{"AddPeopleNowMoney", T::String, "31", "25",
                  "saved value AddPeopleNowMoney = '31' is not usable (text, not a number); using 25"},
        OtherType{"MergePeopleNowMoney", T::Int, "122", "122", ""},
        OtherType{"MoneyRatio", T::Int, "2", "2", ""}, OtherType{"UpperRightPoint", T::Float, "5", "5", ""},
        OtherType{
            "UpperRightPoint", T::Float, "2.5", "-1",
            "saved value UpperRightPoint = 2.5 is not usable (a float, not a whole number); the slot stays "
            "empty"},
        OtherType{"RemoteLeftMidPoint", T::Float, "3e10", "-1",
                  "saved value RemoteLeftMidPoint = 30,000,000,000 is not usable (a float, out of an int's "
                  "range); the slot "
                  "stays empty"},
        OtherType{
            "UpperLeftPoint", T::String, "7", "-1",
            "saved value UpperLeftPoint = '7' is not usable (text, not a number); the slot stays empty"},
        OtherType{
            "Axe", T::Int, "99", "locked",
            "saved value Axe = 99 is not usable (a weapon's state is 1 locked, 2 for sale or 3 owned); the "
            "weapon stays locked"},
        OtherType{
            "Knife", T::Int, "-7", "locked",
            "saved value Knife = -7 is not usable (a weapon's state is 1 locked, 2 for sale or 3 owned); the "
            "weapon stays locked"},
        OtherType{"Axe", T::Float, "3", "owned", ""},
        OtherType{"Cleaver", T::String, "3", "locked",
                  "saved value Cleaver = '3' is not usable (text, not a number); the weapon stays locked"},
        OtherType{"Nowbuttton", T::Int, "3", "BaseballBit",
                  "saved value Nowbuttton = 3 is not usable (an int, not text); using BaseballBit", false},
        OtherType{"sound", T::Float, "0", "off", ""},
        OtherType{"sound", T::String, "off", "on",
                  "saved value sound = 'off' is not usable (text, not a number); it reads as on"},
        OtherType{"MainTapHint", T::Float, "0", "hidden", ""},
        OtherType{
            "MainTapHint", T::String, "no", "shown",
            "saved value MainTapHint = 'no' is not usable (text, not a number); it counts as not yet done, "
            "and stays"}));

}  // namespace
}  // namespace game::test
