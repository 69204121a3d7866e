/*
 * Checks that purchases are worked out by comparing the shop before and after a frame, with no
 * record of clicks, and that they are written as CSV. A raised price reveals a bought upgrade, and
 * a weapon's letter going from S to O reveals a bought weapon.
 */
#include "app/simulate/Purchases.h"

#include <gtest/gtest.h>

#include <sstream>

namespace app::simulate {
namespace {

// Position ties three lists together: the name here, the letter in the weapons string and the
// entry in weaponPrices. Axe is index 1, so it is the second letter and costs 300.
const std::vector<std::string> kWeapons = {"BaseballBit", "Axe"};

ShopState Shop(double balance, float add, float merge, float earning, std::string weapons) {
    ShopState state;
    state.sample.balance = balance;
    state.sample.priceAdd = add;
    state.sample.priceMerge = merge;
    state.sample.priceEarning = earning;
    state.sample.weapons = std::move(weapons);
    state.weaponPrices = {0, 300};
    return state;
}

TEST(PurchasesTest, TellsWhatAFrameBoughtFromWhatChanged) {
    const ShopState start = Shop(400, 25, 90, 60, "OS");
    struct Case {
        const char* name;
        ShopState after;
        std::vector<std::string> bought;
        std::vector<double> prices;
    };
    // Expected prices are those before the purchase: Add costs 25, although the later state
    // already asks 33.
    const Case cases[] = {
        {"nothing changed: a click that could not pay", Shop(400, 25, 90, 60, "OS"), {}, {}},
        {"Add", Shop(375, 33, 90, 60, "OS"), {"Add"}, {25}},
        {"Merge", Shop(310, 25, 135, 60, "OS"), {"Merge"}, {90}},
        {"Earning", Shop(340, 25, 90, 153, "OS"), {"Earning"}, {60}},
        {"a weapon for sale bought", Shop(100, 25, 90, 60, "OO"), {"Axe"}, {300}},
        // Picking an owned weapon is no purchase, nor is a weapon coming on sale.
        {"a weapon picked", Shop(400, 25, 90, 60, "OS"), {}, {}},
        {"two in one frame, in the shop's order", Shop(0, 33, 90, 60, "OO"), {"Add", "Axe"}, {25, 300}},
    };
    for (const Case& c : cases) {
        const auto bought = PurchasesBetween(start, c.after, kWeapons);
        // ASSERT stops the test here on a different count, since the loop below indexes the
        // expected lists by the actual size.
        ASSERT_EQ(bought.size(), c.bought.size()) << c.name;
        for (size_t i = 0; i < bought.size(); ++i) {
            EXPECT_EQ(bought[i].what, c.bought[i]) << c.name;
            EXPECT_EQ(bought[i].price, c.prices[i]) << c.name;
            // Purchases sharing a frame also share its balances: Axe bought after Add still
            // reports 400 before, not 375.
            EXPECT_EQ(bought[i].before, 400) << c.name;
            EXPECT_EQ(bought[i].after, c.after.sample.balance) << c.name;
        }
    }
}

TEST(PurchasesTest, WritesOneFixedLineAPurchase) {
    std::ostringstream out;
    // Time is cut to three decimals and money padded to two: 15.2833333 becomes 15.283 and 93.6
    // becomes 93.60.
    WritePurchasesCsv(out, {{916, 15.2833333, "Add", 25, 26, 1}, {3316, 55.2833333, "Merge", 90, 93.6, 3.6}});
    EXPECT_EQ(out.str(),
              "frame,time_s,what,price,balance_before,balance_after\n"
              "916,15.283,Add,25.00,26.00,1.00\n"
              "3316,55.283,Merge,90.00,93.60,3.60\n");
}

}  // namespace
}  // namespace app::simulate
