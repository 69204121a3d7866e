#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace game {

// An exact base-10 number: a 96-bit unsigned magnitude, a sign and a scale of 0 to 28 decimal places.
// The value is (-1)^sign * magnitude / 10^scale. Used for hit payments and the game record.
//
// The scale is part of the value's text form: arithmetic keeps it the way a ledger would, so
// 1.5 * 2 is "3.0" and 1.5 * 2.0 is "3.00" (a product's scale is the sum of the scales), and
// 1.5 + 1.25 is "2.75" (a sum's scale is the larger one). A result that needs more than 28 places or
// more than 96 bits is rounded half to even, dropping as few places as needed. A result that does not
// fit even with no places left throws std::overflow_error. Zero never carries a minus sign.
class Decimal {
  public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() noexcept = default;

    // Any integer converts exactly (scale 0). Floating-point values must go through FromFloat, so that
    // the rounding to 7 significant digits is always explicit.
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr Decimal(T value) noexcept {
        if constexpr (std::is_signed_v<T>) {
            negative_ = value < 0;
            low_ = negative_ ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                             : static_cast<std::uint64_t>(value);
        } else {
            low_ = static_cast<std::uint64_t>(value);
        }
    }
    Decimal(float) = delete;
    Decimal(double) = delete;

    // The float rounded to 7 significant digits, ties to even, with trailing zeros dropped:
    // 1.2f gives "1.2", 100.0f gives "100", 16777216.0f gives "16777220". Magnitudes too small for
    // 28 places round at the 28th place (and may become 0). Throws std::overflow_error for NaN,
    // infinities and magnitudes that do not fit 96 bits.
    static Decimal FromFloat(float value);

    // magnitude = high * 2^64 + low. Throws std::out_of_range when scale is outside 0..28.
    static Decimal FromParts(std::uint64_t low, std::uint32_t high, bool negative, int scale);

    // Invariant text: an optional '-', digits, and optionally '.' followed by digits ("80", "-0.25").
    // More than 28 places are rounded half to even. Throws std::invalid_argument for any other text and
    // std::overflow_error when the integer part does not fit 96 bits.
    static Decimal Parse(std::string_view text);

    static Decimal MaxValue() noexcept {
        return FromPartsUnchecked(~std::uint64_t{0}, ~std::uint32_t{0}, false, 0);
    }
    static Decimal MinValue() noexcept {
        return FromPartsUnchecked(~std::uint64_t{0}, ~std::uint32_t{0}, true, 0);
    }

    // Nearest float / double to the exact value (rounded once, to nearest even).
    float ToFloat() const;
    double ToDouble() const;

    // Invariant text, keeping the scale's trailing zeros: "80", "1.5", "-0.25", "3.00".
    std::string ToString() const;

    int Scale() const noexcept { return scale_; }
    bool IsNegative() const noexcept { return negative_; }
    bool IsZero() const noexcept { return low_ == 0 && high_ == 0; }
    std::uint64_t Low() const noexcept { return low_; }
    std::uint32_t High() const noexcept { return high_; }

    Decimal operator-() const noexcept;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    // Numeric comparison: 1.5 equals 1.50 (they differ only in their text form).
    friend bool operator==(const Decimal& a, const Decimal& b) noexcept;
    friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept;

  private:
    static Decimal FromPartsUnchecked(std::uint64_t low, std::uint32_t high, bool negative,
                                      int scale) noexcept;

    std::uint64_t low_ = 0;
    std::uint32_t high_ = 0;
    std::uint8_t scale_ = 0;
    bool negative_ = false;
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);

}  // namespace game
