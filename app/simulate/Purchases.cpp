/*
 * Infers purchases by comparing the shop before and after a frame, and writes the resulting list
 * as CSV. No purchase event is needed: a changed price or a new 'O' in the weapon letters is the
 * evidence.
 */
#include "app/simulate/Purchases.h"

#include <cstdio>
#include <ostream>

namespace app::simulate {

std::vector<Purchase> PurchasesBetween(const ShopState& before, const ShopState& after,
                                       const std::vector<std::string>& weaponNames) {
    std::vector<Purchase> out;
    // Frame and time stay 0 here, since neither state is asked for them; the caller has to fill
    // them in.
    auto bought = [&](std::string what, double price) {
        out.push_back({0, 0, std::move(what), price, before.sample.balance, after.sample.balance});
    };
    // A price only ever rises when its button is bought.
    if (after.sample.priceAdd != before.sample.priceAdd) bought("Add", before.sample.priceAdd);
    // The price paid is the one shown before. Two merges between the states still give one entry,
    // at the first price.
    if (after.sample.priceMerge != before.sample.priceMerge) bought("Merge", before.sample.priceMerge);
    if (after.sample.priceEarning != before.sample.priceEarning)
        bought("Earning", before.sample.priceEarning);
    const std::string& was = before.sample.weapons;
    const std::string& is = after.sample.weapons;
    // With letters "OSL" before and "OOL" after, only index 1 is reported. A weapon missing from
    // the earlier letters counts as not owned.
    for (size_t i = 0; i < is.size() && i < weaponNames.size(); ++i)
        if (is[i] == 'O' && (i >= was.size() || was[i] != 'O'))
            bought(weaponNames[i], i < before.weaponPrices.size() ? before.weaponPrices[i] : 0.0);
    return out;
}

void WritePurchasesCsv(std::ostream& out, const std::vector<Purchase>& purchases) {
    out << "frame,time_s,what,price,balance_before,balance_after\n";
    for (const Purchase& p : purchases) {
        char line[224];
        std::snprintf(line, sizeof line, "%lld,%.3f,%s,%.2f,%.2f,%.2f\n", p.frame, p.time, p.what.c_str(),
                      p.price, p.before, p.after);
        out << line;
    }
}

}  // namespace app::simulate
