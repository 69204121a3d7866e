/*
 * Decides what a scripted player does next, given a view of the shop or the simulated time.
 * ChooseClick returns at most one button path per call, weapons before upgrades, and remembers the
 * weapon it chose last; TapDue keeps the tapping rhythm apart from that.
 */
#include "app/simulate/Policy.h"

#include <algorithm>

namespace app::simulate {

std::optional<PolicyKind> PolicyByName(const std::string& name) {
    if (name == "idle") return PolicyKind::Idle;
    if (name == "greedy") return PolicyKind::Greedy;
    if (name == "tapper") return PolicyKind::Tapper;
    return std::nullopt;
}

Policy::Policy(PolicyKind kind, double tapsPerSecond)
    : kind_(kind), tapInterval_(tapsPerSecond > 0 ? 1.0 / tapsPerSecond : 0) {}

std::optional<std::string> Policy::ChooseClick(const ShopView& view) {
    if (kind_ != PolicyKind::Idle) {
        for (const WeaponButton& weapon : view.weapons)
            if (weapon.look == WeaponButton::Look::ForSale && weapon.interactable) {
                picked_ = weapon.path;  // buying a weapon makes it the current one
                return weapon.path;
            }
        const WeaponButton* best = nullptr;
        // The bar runs from worst to best, so the last owned weapon found is the best one.
        for (const WeaponButton& weapon : view.weapons)
            if (weapon.look == WeaponButton::Look::Owned) best = &weapon;
        // Without the check against picked_ the player would click the same weapon on each call
        // and never get to the upgrades below.
        if (best && best->path != picked_ && best->interactable) {
            picked_ = best->path;
            return best->path;
        }
    }
    for (const ShopButton* button : {&view.merge, &view.add, &view.earning})
        if (button->interactable) return button->path;
    return std::nullopt;
}

bool Policy::TapDue(double time) {
    if (kind_ != PolicyKind::Tapper || tapInterval_ <= 0 || time < nextTap_) return false;
    // At 4 taps a second the interval is 0.25: a tap at 0 sets the next to 0.25, and if the next
    // question comes at 1.0, the one after is due at 1.25, not 0.5.
    nextTap_ = std::max(nextTap_, time) + tapInterval_;  // a busy finger does not bank taps
    return true;
}

}  // namespace app::simulate
