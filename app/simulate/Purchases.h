#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "app/simulate/Timeline.h"

namespace app::simulate {

// One thing bought: in which frame, at what simulated time, what (Add, Merge, Earning or the
// weapon's name), the price the game asked, and the ledger's balance at the end of the frame before
// and of the frame it was bought in (which also holds whatever the workers earned in that frame).
struct Purchase {
    long long frame = 0;
    double time = 0;
    std::string what;
    double price = 0;
    double before = 0;
    double after = 0;
};

// The game's state around one frame, as far as purchases change it.
struct ShopState {
    Sample sample;                    // prices, earnings ratio, weapon looks, balance
    std::vector<float> weaponPrices;  // in bar order
};

// What was bought between two states: each price that rose is its button's purchase, each weapon
// that became owned is that weapon's; in the shop's order (Add, Merge, Earning, then the bar).
std::vector<Purchase> PurchasesBetween(const ShopState& before, const ShopState& after,
                                       const std::vector<std::string>& weaponNames);

// A header, then one line a purchase; fixed formatting, so one seed gives one file byte for byte.
void WritePurchasesCsv(std::ostream& out, const std::vector<Purchase>& purchases);

}  // namespace app::simulate
