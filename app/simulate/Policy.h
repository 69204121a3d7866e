#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app::simulate {

// What a player sees of the shop: each button's look and the price written on it.
struct ShopButton {
    std::string path;  // object path, to click it
    bool interactable = false;
    double price = 0;
};
struct WeaponButton {
    enum class Look { Locked, ForSale, Owned };
    std::string path;
    Look look = Look::Locked;
    bool interactable = false;
    double price = 0;
};
struct ShopView {
    ShopButton add, merge, earning;
    std::vector<WeaponButton> weapons;  // in bar order, worst to best
};

enum class PolicyKind { Idle, Greedy, Tapper };
std::optional<PolicyKind> PolicyByName(const std::string& name);

// A scripted player. It decides from the screen only and acts as a finger would: the runner turns
// its choices into clicks and taps through the event system.
//   idle:   Merge, else Add, else Earning, whenever one is lit; never weapons, never taps.
//   greedy: buys a weapon as soon as it is lit, and picks the best owned one; else as idle.
//   tapper: greedy, and taps at the character `tapsPerSecond` times a second.
class Policy {
  public:
    Policy(PolicyKind kind, double tapsPerSecond);

    PolicyKind kind() const { return kind_; }
    // The button to click now, if any.
    std::optional<std::string> ChooseClick(const ShopView& view);
    // Whether a tap at the character is due at `time` (simulated seconds); counts it as done.
    bool TapDue(double time);

  private:
    PolicyKind kind_;
    double tapInterval_;
    double nextTap_ = 0;
    std::string picked_;  // the weapon this player last chose
};

}  // namespace app::simulate
