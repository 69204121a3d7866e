#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The values money depends on, checked when they are read back from the save, so a damaged or
// hand-edited save cannot turn into NaN money, a ratio that takes money away or one the decimal
// payment cannot hold. The same rules refuse such values given by --set-pref, by a scene file and by
// `simulate --set`: each field has one kind, and each kind one rule.
namespace SavedValues {

enum class Kind {
    Balance,      // finite and not negative
    Ratio,        // finite, above 0 and at most kMaxRatio
    Price,        // finite and above 0
    Factor,       // a price's factor per purchase: finite and above 0
    WeaponPrice,  // finite and not negative (the bat, always owned, costs 0)
};

// Above this an earnings ratio would overflow the decimal payment.
inline constexpr double kMaxRatio = 1e9;

// The kind of a stored float key, with the scene name the balance is scoped by; none for other keys.
std::optional<Kind> KindOfFloat(std::string_view scene, std::string_view key);
// True for the exact balance text (the scene name followed by "TotalMoneyExact").
bool IsExactBalance(std::string_view scene, std::string_view key);

// Why `value` cannot be a value of this kind, or "" when it can.
std::string Problem(Kind kind, double value);
// The rule of a kind as a scene field's check (engine::TypeBuilder::Field).
template <Kind kind>
std::string Rule(const float& value) {
    return Problem(kind, value);
}
// The exact balance text as a number, or none when it is not a usable balance.
std::optional<double> ParseExactBalance(std::string_view text);

// A stored float as the log shows it, shortest form, the whole part grouped: "1,600.5", "nan", "-1e+30".
std::string Show(float value);

// `stored` when it is usable for its key; otherwise `fallback`, with one warning naming key and value.
float Checked(std::string_view key, Kind kind, float stored, float fallback);

}  // namespace SavedValues

}  // namespace game
