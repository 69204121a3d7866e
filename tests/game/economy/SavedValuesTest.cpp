/*
 * Checks that one unusable value in a save is replaced on its own while the others are still
 * restored. Each case starts the scene twice: first fresh, to learn the default prices, then from
 * a good save with one value damaged. The expected state is the good save adjusted by the case,
 * and it is compared with what the running game holds. The log must name the damaged key and its
 * value in a single warning.
 */
#include "game/economy/SavedValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "game/economy/CoinManager.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

// Used only as stored input: NaN is unequal to itself, so it could not serve as an expected
// result.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// What the game took from the store.
struct Restored {
    double balance;
    float ratio, add, merge, earning;
};

// A readable save with one damaged value: only that value falls back, with one line naming it.
struct Damaged {
    // Becomes part of the test name, so it must be unique among the cases and contain only letters
    // and digits.
    const char* name;
    std::function<void(engine::Prefs&)> damage;
    // Matched right after "saved value ". The trailing space in each entry ends the number, so "-5
    // " does not match a line about -50.
    const char* logged;                                               // the start of the line: key and value
    // Edits a copy of the good values in place; a case that leaves it untouched expects the
    // complete good save.
    std::function<void(Restored&, const Restored& defaults)> expect;  // from the good save's values
};

void PrintTo(const Damaged& c, std::ostream* os) {
    *os << c.name;
}

// The good save every case damages one value of.
void GoodSave(engine::Prefs& p) {
    // 240.25 is exact in a float, so the float and the text describe the same balance and either
    // can stand in for the other.
    p.SetFloat("MainTotalMoney", 240.25f);
    p.SetString("MainTotalMoneyExact", "240.25");
    p.SetFloat("MoneyRatio", 1.4f);
    p.SetFloat("AddPeopleNowMoney", 31);
    p.SetFloat("MergePeopleNowMoney", 122);
    p.SetFloat("EarningNowMoney", 63);
}
// Has to mirror GoodSave value by value. All five numbers differ, so a value restored into the
// wrong field shows up.
const Restored kGood{240.25, 1.4f, 31, 122, 63};

// MainSceneTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SavedValuesTest : public MainSceneTest, public ::testing::WithParamInterface<Damaged> {
  protected:
    Restored Taken() {
        const UpgradePanel& panel = UIManager::GetPanel<UpgradePanel>();
        return {CoinManager::coin, panel.MoneyRatio, panel.AddPeopleNowMoney, panel.MergePeopleNowMoney,
                panel.EarningNowMoney};
    }
};

TEST_P(SavedValuesTest, TheDamagedValueFallsBackWithOneLineAndTheRestRestores) {
    Start();
    // Copied out by value before the second start, since Taken reads the live game and would
    // afterwards return the restored values.
    const Restored defaults = Taken();  // a fresh game: the scene's values
    const Damaged& c = GetParam();
    // The damage must come after the good save, which would otherwise overwrite it.
    Start([&](engine::Prefs& p) {
        GoodSave(p);
        c.damage(p);
    });
    Restored want = kGood;
    c.expect(want, defaults);
    const Restored got = Taken();
    EXPECT_EQ(got.balance, want.balance);
    EXPECT_EQ(got.ratio, want.ratio);
    EXPECT_EQ(got.add, want.add);
    EXPECT_EQ(got.merge, want.merge);
    EXPECT_EQ(got.earning, want.earning);
    // Counting catches both a silent fallback and a second warning, for instance about a value
    // that was fine.
    int lines = 0;
    for (const auto& line : engine::Log::Lines())
        if (line.text.starts_with("saved value ")) {
            ++lines;
            EXPECT_EQ(line.level, engine::Log::Level::Warning);
            EXPECT_TRUE(line.text.starts_with(std::string("saved value ") + c.logged)) << line.text;
        }
    EXPECT_EQ(lines, 1);
}

// Clears the text as well, because a good exact text would still supply the balance, as the
// FloatDamagedExactTextGood case shows.
void Balance(engine::Prefs& p, float value) {
    p.SetFloat("MainTotalMoney", value);
    p.SetString("MainTotalMoneyExact", "");  // an older save: the float alone
}

// Fallbacks differ by kind: a balance uses its other stored form if that is good and otherwise 0,
// the ratio becomes 1, and a price returns to the fresh game's value. In RatioJustAboveTheLimit
// the log shows 1000099968 because floats of that size lie 64 apart and 1000100000 is not one of
// them.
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
                "MoneyRatio = 1000099968 ", [](Restored& r, const Restored&) { r.ratio = 1; }},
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

// With neither form usable there is nothing to fall back on, so the balance is 0 and each key gets
// its own line. The text value is logged in quotes, the float without.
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

// The upper limit is inclusive. 1e9 is exact in a float, so it is stored and restored unchanged,
// and no warning may appear; the table above covers a value just past it.
TEST_F(MainSceneTest, TheLargestUsableRatioIsKept) {
    Start([](engine::Prefs& p) { p.SetFloat("MoneyRatio", 1e9f); });
    EXPECT_EQ(UIManager::GetPanel<UpgradePanel>().MoneyRatio, 1e9f);
    EXPECT_FALSE(engine::Log::Contains("saved value"));
}

}  // namespace
}  // namespace game::test
