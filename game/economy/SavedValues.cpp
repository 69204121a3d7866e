/*
 * Sorts saved money values by key and decides whether a value may be used. The kind picks the
 * range test in Problem, which Checked and ParseExactBalance share. A float that fails gives way
 * to the caller's fallback with a warning, while text that fails yields no value.
 */
#include "game/economy/SavedValues.h"

#include <cmath>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/Quote.h"
#include "game/economy/CoinManager.h"
#include "game/framework/NameCode.h"

namespace game::SavedValues {

namespace {
// The length test keeps the two parts from overlapping: scene "ab" and name "bc" would otherwise
// accept the key "abc", 3 characters instead of 4.
bool IsScoped(std::string_view scene, std::string_view key, std::string_view name) {
    return key.size() == scene.size() + name.size() && key.starts_with(scene) && key.ends_with(name);
}
}  // namespace

std::optional<Kind> KindOfFloat(std::string_view scene, std::string_view key) {
    if (IsScoped(scene, key, NameCode::PreTotalMoney)) return Kind::Balance;
    if (key == NameCode::MoneyRatio) return Kind::Ratio;
    if (key == NameCode::AddPeopleNowMoney || key == NameCode::MergePeopleNowMoney ||
        key == NameCode::EarningNowMoney)
        return Kind::Price;
    return std::nullopt;
}

bool IsExactBalance(std::string_view scene, std::string_view key) {
    return IsScoped(scene, key, CoinManager::kExactKey);
}

std::string Problem(Kind kind, double value) {
    // NaN makes every comparison below false and would pass as usable, so it has to be turned away
    // first.
    if (!std::isfinite(value)) return "not a finite number";
    switch (kind) {
        case Kind::Balance:
            if (value < 0) return "a balance cannot be negative";
            break;
        case Kind::Ratio:
            if (value <= 0) return "an earnings ratio must be above 0";
            if (value > kMaxRatio) return "an earnings ratio must be at most 1,000,000,000";
            break;
        case Kind::Price:
            if (value <= 0) return "a price must be above 0";
            break;
        case Kind::Factor:
            if (value <= 0) return "a price factor must be above 0";
            break;
        case Kind::WeaponPrice:
            if (value < 0) return "a price cannot be negative";
            break;
    }
    return "";
}

std::optional<double> ParseExactBalance(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = compat::from_chars(text.data(), end, value);
    // The whole text must be a number: "12x" stops at the x and is refused, while "-5" and "inf"
    // parse but fail the balance test.
    if (text.empty() || ec != std::errc() || ptr != end || !Problem(Kind::Balance, value).empty())
        return std::nullopt;
    return value;
}

std::string Show(float value) {
    return engine::ShownFloat(value);
}

float Checked(std::string_view key, Kind kind, float stored, float fallback) {
    const std::string problem = Problem(kind, stored);
    if (problem.empty()) return stored;
    engine::Log::Warning("saved value " + std::string(key) + " = " + Show(stored) + " is not usable (" +
                         problem + "); using " + Show(fallback));
    // The fallback is returned without a test of its own, so callers must pass a usable one.
    return fallback;
}

}  // namespace game::SavedValues
