#include "game/framework/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Compat.h"

namespace game {

namespace {

using u128 = unsigned __int128;

// Unsigned 256-bit scratch integer for intermediate results: a 96x96-bit product, or a magnitude
// scaled by up to 10^29 while aligning or parsing, fits with room to spare.
struct Wide {
    std::array<std::uint64_t, 4> limb{};  // least significant first

    static Wide From96(std::uint64_t low, std::uint32_t high) {
        Wide w;
        w.limb[0] = low;
        w.limb[1] = high;
        return w;
    }

    bool IsZero() const { return (limb[0] | limb[1] | limb[2] | limb[3]) == 0; }
    bool FitsIn96() const { return limb[3] == 0 && limb[2] == 0 && (limb[1] >> 32) == 0; }
    bool IsOdd() const { return (limb[0] & 1) != 0; }

    void MulSmall(std::uint64_t factor) {
        u128 carry = 0;
        for (auto& l : limb) {
            const u128 t = static_cast<u128>(l) * factor + carry;
            l = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
        if (carry != 0) throw std::logic_error("Decimal: scratch integer overflow");
    }

    void AddSmall(std::uint64_t value) {
        for (auto& l : limb) {
            const u128 t = static_cast<u128>(l) + value;
            l = static_cast<std::uint64_t>(t);
            value = static_cast<std::uint64_t>(t >> 64);
            if (value == 0) return;
        }
        throw std::logic_error("Decimal: scratch integer overflow");
    }

    // Divides in place and returns the remainder.
    std::uint32_t DivSmall(std::uint32_t divisor) {
        u128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            const u128 cur = (rem << 64) | limb[i];
            limb[i] = static_cast<std::uint64_t>(cur / divisor);
            rem = cur % divisor;
        }
        return static_cast<std::uint32_t>(rem);
    }

    void Add(const Wide& other) {
        u128 carry = 0;
        for (std::size_t i = 0; i < limb.size(); ++i) {
            const u128 t = static_cast<u128>(limb[i]) + other.limb[i] + carry;
            limb[i] = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
        if (carry != 0) throw std::logic_error("Decimal: scratch integer overflow");
    }

    // Requires *this >= other.
    void Sub(const Wide& other) {
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < limb.size(); ++i) {
            const std::uint64_t a = limb[i];
            const std::uint64_t b = other.limb[i];
            const std::uint64_t d = a - b - borrow;
            borrow = (a < b || (a == b && borrow != 0)) ? 1 : 0;
            limb[i] = d;
        }
    }

    friend std::strong_ordering operator<=>(const Wide& a, const Wide& b) {
        for (int i = 3; i >= 0; --i) {
            if (a.limb[i] != b.limb[i]) return a.limb[i] <=> b.limb[i];
        }
        return std::strong_ordering::equal;
    }
    friend bool operator==(const Wide& a, const Wide& b) = default;
};

void ScaleUp(Wide& w, int places) {
    for (; places > 0; --places) w.MulSmall(10);
}

u128 Pow10(int n) {
    u128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

constexpr u128 Max96 = (static_cast<u128>(1) << 96) - 1;

// Rounds num / den to the nearest integer, ties to even.
u128 RoundDiv(u128 num, u128 den) {
    u128 q = num / den;
    const u128 r = num % den;
    const u128 twice = r * 2;  // r < den <= 2^127, so no overflow
    if (twice > den || (twice == den && (q & 1) != 0)) ++q;
    return q;
}

// Magnitudes of a and b brought to a common scale.
std::pair<Wide, Wide> Aligned(std::uint64_t al, std::uint32_t ah, int as, std::uint64_t bl, std::uint32_t bh,
                              int bs) {
    const int scale = std::max(as, bs);
    Wide x = Wide::From96(al, ah);
    Wide y = Wide::From96(bl, bh);
    ScaleUp(x, scale - as);
    ScaleUp(y, scale - bs);
    return {x, y};
}

// Brings an exact intermediate result into range: drops decimal places (rounding half to even) while
// the scale exceeds 28 or the magnitude exceeds 96 bits. `sticky` says that nonzero digits were already
// cut off below the magnitude's last digit (used by Parse).
Decimal Fit(Wide mag, int scale, bool negative, bool sticky) {
    std::uint32_t roundDigit = 0;
    bool rest = sticky;
    while (scale > Decimal::MaxScale || (scale > 0 && !mag.FitsIn96())) {
        rest = rest || roundDigit != 0;
        roundDigit = mag.DivSmall(10);
        --scale;
    }
    if (roundDigit > 5 || (roundDigit == 5 && (rest || mag.IsOdd()))) {
        mag.AddSmall(1);
        // Rounding up can carry into bit 96 (only to exactly 2^96); one place more settles it, and
        // 2^96 ends in 6, so the quotient rounds up.
        if (!mag.FitsIn96() && scale > 0) {
            mag.DivSmall(10);
            mag.AddSmall(1);
            --scale;
        }
    }
    if (!mag.FitsIn96()) throw std::overflow_error("Decimal: value does not fit 96 bits");
    return Decimal::FromParts(mag.limb[0], static_cast<std::uint32_t>(mag.limb[1]), negative, scale);
}

// Round-half-even of |f| * 10^p for |f| = m * 2^k, m < 2^24, with |f| < 1e29 and p <= 28.
u128 ScaledFloat(std::uint32_t m, int k, int p) {
    // Below this the result is 0 whatever p is: m * 10^28 < 2^118, so a divisor of 2^120 halves it away.
    if (k <= -120) return 0;
    u128 num = m;
    u128 den = 1;
    if (k >= 0) {
        num <<= k;
    } else {
        den <<= -k;
    }
    if (p >= 0) {
        num *= Pow10(p);
    } else {
        den *= Pow10(-p);
    }
    return RoundDiv(num, den);
}

}  // namespace

Decimal Decimal::FromPartsUnchecked(std::uint64_t low, std::uint32_t high, bool negative,
                                    int scale) noexcept {
    Decimal d;
    d.low_ = low;
    d.high_ = high;
    d.scale_ = static_cast<std::uint8_t>(scale);
    d.negative_ = negative && (low != 0 || high != 0);
    return d;
}

Decimal Decimal::FromParts(std::uint64_t low, std::uint32_t high, bool negative, int scale) {
    if (scale < 0 || scale > MaxScale) throw std::out_of_range("Decimal: scale must lie from 0 to 28");
    return FromPartsUnchecked(low, high, negative, scale);
}

Decimal Decimal::FromFloat(float value) {
    if (!std::isfinite(value)) throw std::overflow_error("Decimal: float value is not finite");
    if (value == 0.0f) return Decimal{};
    const bool negative = std::signbit(value);
    const float a = std::fabs(value);
    // 1e29 is above 2^96 even after rounding to 7 digits; this also keeps the scratch math in 128 bits.
    if (static_cast<double>(a) >= 1e29) throw std::overflow_error("Decimal: value does not fit 96 bits");

    int exp2 = 0;
    const float frac = std::frexp(a, &exp2);  // a = frac * 2^exp2, frac in [0.5, 1)
    const auto m = static_cast<std::uint32_t>(std::ldexp(frac, 24));
    const int k = exp2 - 24;

    // e is the decimal exponent of the leading digit; log10 gives it to within one, the loop settles it
    // from the exactly rounded 7-digit mantissa.
    int e = static_cast<int>(std::floor(std::log10(static_cast<double>(a))));
    int p = 0;
    u128 q = 0;
    for (;;) {
        p = std::min(6 - e, MaxScale);
        q = ScaledFloat(m, k, p);
        if (p == 6 - e) {
            if (q >= 10'000'000) {
                ++e;
                continue;
            }
            if (q < 1'000'000) {
                --e;
                continue;
            }
        }
        break;
    }
    if (q == 0) return Decimal{};
    if (p < 0) {
        q *= Pow10(-p);
        p = 0;
        if (q > Max96) throw std::overflow_error("Decimal: value does not fit 96 bits");
    }
    while (p > 0 && q % 10 == 0) {
        q /= 10;
        --p;
    }
    return FromPartsUnchecked(static_cast<std::uint64_t>(q), static_cast<std::uint32_t>(q >> 64), negative,
                              p);
}

Decimal Decimal::Parse(std::string_view text) {
    const std::string_view original = text;
    auto invalid = [&] {
        return std::invalid_argument("Decimal: not a number: \"" + std::string(original) + "\"");
    };

    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    auto allDigits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction)) throw invalid();
    if (point != std::string_view::npos && fraction.empty()) throw invalid();

    Wide mag;
    for (char c : whole) {
        mag.MulSmall(10);
        mag.AddSmall(static_cast<std::uint64_t>(c - '0'));
        if (!mag.FitsIn96()) throw std::overflow_error("Decimal: value does not fit 96 bits");
    }
    // One digit past the last place that can be kept decides the rounding; the ones after it only
    // matter as "something nonzero follows".
    int scale = 0;
    bool sticky = false;
    for (char c : fraction) {
        if (scale <= MaxScale) {
            mag.MulSmall(10);
            mag.AddSmall(static_cast<std::uint64_t>(c - '0'));
            ++scale;
        } else if (c != '0') {
            sticky = true;
        }
    }
    return Fit(mag, scale, negative, sticky);
}

float Decimal::ToFloat() const {
    const std::string text = ToString();
    float result = 0.0f;
    const std::from_chars_result parsed = compat::from_chars(text.data(), text.data() + text.size(), result);
    // Every Decimal lies well inside float's range, so the conversion cannot fail.
    if (parsed.ec != std::errc{}) throw std::logic_error("Decimal: float conversion failed");
    return result;
}

double Decimal::ToDouble() const {
    const std::string text = ToString();
    double result = 0.0;
    const std::from_chars_result parsed = compat::from_chars(text.data(), text.data() + text.size(), result);
    if (parsed.ec != std::errc{}) throw std::logic_error("Decimal: double conversion failed");
    return result;
}

std::string Decimal::ToString() const {
    u128 mag = (static_cast<u128>(high_) << 64) | low_;
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(mag % 10)));
        mag /= 10;
    } while (mag != 0);
    // Leading zeros so that there is at least one digit before the point.
    while (digits.size() <= scale_) digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    if (scale_ > 0) digits.insert(digits.end() - scale_, '.');
    if (negative_) digits.insert(digits.begin(), '-');
    return digits;
}

Decimal Decimal::operator-() const noexcept {
    return FromPartsUnchecked(low_, high_, !negative_, scale_);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    const int scale = std::max(a.scale_, b.scale_);
    auto [x, y] = Aligned(a.low_, a.high_, a.scale_, b.low_, b.high_, b.scale_);
    bool negative = a.negative_;
    if (a.negative_ == b.negative_) {
        x.Add(y);
    } else if (x >= y) {
        x.Sub(y);
    } else {
        y.Sub(x);
        x = y;
        negative = b.negative_;
    }
    return Fit(x, scale, negative, false);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    const u128 al = a.low_;
    const u128 ah = a.high_;
    const u128 bl = b.low_;
    const u128 bh = b.high_;
    // (ah*2^64 + al) * (bh*2^64 + bl), accumulated limb by limb.
    Wide product;
    const u128 ll = al * bl;
    const u128 lh = al * bh;
    const u128 hl = ah * bl;
    const u128 hh = ah * bh;  // < 2^64
    Wide part;
    part.limb[0] = static_cast<std::uint64_t>(ll);
    part.limb[1] = static_cast<std::uint64_t>(ll >> 64);
    product.Add(part);
    for (const u128 mid : {lh, hl}) {
        part = Wide{};
        part.limb[1] = static_cast<std::uint64_t>(mid);
        part.limb[2] = static_cast<std::uint64_t>(mid >> 64);
        product.Add(part);
    }
    part = Wide{};
    part.limb[2] = static_cast<std::uint64_t>(hh);
    part.limb[3] = static_cast<std::uint64_t>(hh >> 64);
    product.Add(part);
    return Fit(product, a.scale_ + b.scale_, a.negative_ != b.negative_, false);
}

bool operator==(const Decimal& a, const Decimal& b) noexcept {
    return (a <=> b) == 0;
}

std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept {
    if (a.negative_ != b.negative_)
        return a.negative_ ? std::weak_ordering::less : std::weak_ordering::greater;
    const auto [x, y] = Aligned(a.low_, a.high_, a.scale_, b.low_, b.high_, b.scale_);
    const auto magnitude = x <=> y;
    if (a.negative_) return 0 <=> magnitude;
    return magnitude;
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) {
    return out << value.ToString();
}

}  // namespace game
