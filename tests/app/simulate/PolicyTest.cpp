#include "app/simulate/Policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace app::simulate {
namespace {

using Look = WeaponButton::Look;

// A shop where each of Add, Merge, Earning is lit or not, and the bar shows the given weapons.
ShopView Shop(bool add, bool merge, bool earning, std::vector<WeaponButton> weapons = {}) {
    ShopView view;
    view.add = {"Add", add, 25};
    view.merge = {"Merge", merge, 90};
    view.earning = {"Earning", earning, 60};
    view.weapons = std::move(weapons);
    return view;
}
WeaponButton Weapon(const char* name, Look look, bool lit) {
    return {name, look, lit, 300};
}

struct ClickCase {
    const char* name;
    ShopView view;
    std::optional<std::string> idle, greedy;
};

TEST(PolicyTest, ChoosesWhatItsRuleSaysFromTheScreenAlone) {
    const auto bat = Weapon("Bat", Look::Owned, true);
    const ClickCase cases[] = {
        {"nothing lit", Shop(false, false, false, {bat}), std::nullopt, std::nullopt},
        {"merge before add", Shop(true, true, true, {bat}), "Merge", "Merge"},
        {"add before earning", Shop(true, false, true, {bat}), "Add", "Add"},
        {"earning last", Shop(false, false, true, {bat}), "Earning", "Earning"},
        {"a lit weapon on sale comes first for greedy",
         Shop(true, true, false, {bat, Weapon("Axe", Look::ForSale, true)}), "Merge", "Axe"},
        {"a weapon on sale it cannot afford is left",
         Shop(false, false, true, {bat, Weapon("Axe", Look::ForSale, false)}), "Earning", "Earning"},
        {"a locked weapon is never pressed",
         Shop(false, false, false, {bat, Weapon("Axe", Look::Locked, true)}), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Policy idle(PolicyKind::Idle, 4), greedy(PolicyKind::Greedy, 4);
        // Greedy has already picked the bat, the weapon a fresh game starts with.
        greedy.ChooseClick(Shop(false, false, false, {bat}));
        EXPECT_EQ(idle.ChooseClick(c.view), c.idle) << c.name;
        EXPECT_EQ(greedy.ChooseClick(c.view), c.greedy) << c.name;
    }
}

TEST(PolicyTest, GreedyPicksTheBestOwnedWeaponOnce) {
    Policy greedy(PolicyKind::Greedy, 4);
    const ShopView owned = Shop(false, false, false,
                                {Weapon("Bat", Look::Owned, true), Weapon("Axe", Look::Owned, true),
                                 Weapon("Knife", Look::Locked, true)});
    EXPECT_EQ(greedy.ChooseClick(owned), "Axe");
    EXPECT_EQ(greedy.ChooseClick(owned), std::nullopt) << "the axe is already its choice";

    // A bought weapon is current at once: no extra click to pick it afterwards.
    ShopView knife = owned;
    knife.weapons[2] = Weapon("Knife", Look::ForSale, true);
    EXPECT_EQ(greedy.ChooseClick(knife), "Knife");
    knife.weapons[2].look = Look::Owned;
    EXPECT_EQ(greedy.ChooseClick(knife), std::nullopt);
}

TEST(PolicyTest, OnlyTheTapperTapsAndAtItsRate) {
    Policy idle(PolicyKind::Idle, 4), greedy(PolicyKind::Greedy, 4), tapper(PolicyKind::Tapper, 4);
    int taps = 0;
    for (int frame = 0; frame < 120; ++frame) {  // two seconds at 60 frames a second
        const double time = frame / 60.0;
        EXPECT_FALSE(idle.TapDue(time));
        EXPECT_FALSE(greedy.TapDue(time));
        taps += tapper.TapDue(time);
    }
    EXPECT_EQ(taps, 8);

    // A finger kept busy for a second does not bank the taps it missed.
    Policy late(PolicyKind::Tapper, 4);
    EXPECT_TRUE(late.TapDue(0));
    EXPECT_TRUE(late.TapDue(1.0));
    EXPECT_FALSE(late.TapDue(1.1));
    EXPECT_TRUE(late.TapDue(1.25));
}

TEST(PolicyTest, KnowsItsNames) {
    EXPECT_EQ(PolicyByName("idle"), PolicyKind::Idle);
    EXPECT_EQ(PolicyByName("greedy"), PolicyKind::Greedy);
    EXPECT_EQ(PolicyByName("tapper"), PolicyKind::Tapper);
    EXPECT_EQ(PolicyByName("Greedy"), std::nullopt);
}

}  // namespace
}  // namespace app::simulate
