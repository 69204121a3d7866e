#include "game/economy/MagicTools.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/core/Compat.h"

namespace game {

namespace {

// One-letter units are set a character at a time: GCC 12 warns falsely (-Wrestrict) on assigning
// a short literal to a string at -O2.
void SetUnit(std::string& unit, char letter) {
    unit.clear();
    unit.push_back(letter);
}

NumberCulture& CurrentCulture() {
    static NumberCulture culture;
    return culture;
}

constexpr int MaxDecimalPlaces = 15;
// Above this a double has no fractional digits left to round.
constexpr double RoundLimit = 1e16;

constexpr std::array<double, MaxDecimalPlaces + 1> Powers10 = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Nearest whole number, an exact half going to the even neighbour; independent of the FPU rounding mode.
// Works on the magnitude, where x - floor(x) is exact.
double RoundHalfEven(double x) {
    const double a = std::fabs(x);
    double r = std::floor(a);
    const double diff = a - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return std::copysign(r, x);
}

// Multiply, round to a whole number, divide: the rounding the money texts have always used. Values that
// already have no fractional digits (and NaN, infinities) pass unchanged.
double Round(double value, int decimalPlaces) {
    if (decimalPlaces < 0 || decimalPlaces > MaxDecimalPlaces) {
        throw std::out_of_range("decimalPlaces must lie from 0 to 15, got " + std::to_string(decimalPlaces));
    }
    if (!(std::fabs(value) < RoundLimit)) return value;
    const double power = Powers10[static_cast<std::size_t>(decimalPlaces)];
    return RoundHalfEven(value * power) / power;
}

// The float path: compare and divide for "K" in single precision, the larger suffixes in double.
double ScaleSingle(float data, std::string& unit) {
    const float a = std::fabs(data);
    if (a < 1000.0f) {
        unit.clear();
        return static_cast<double>(data);
    }
    const double wide = static_cast<double>(a);
    if (wide < 1e6) {
        SetUnit(unit, 'K');
        return static_cast<double>(data / 1000.0f);
    }
    if (wide < 1e9) {
        SetUnit(unit, 'M');
        return static_cast<double>(data) / 1e6;
    }
    if (wide < 1e12) {
        SetUnit(unit, 'G');
        return static_cast<double>(data) / 1e9;
    }
    SetUnit(unit, 'T');  // also infinities and NaN
    return static_cast<double>(data) / 1e12;
}

// General format: up to 15 significant digits, no trailing zeros, exponent form ("1.5E+15", "1E-05")
// when the decimal exponent is 15 or more, or -5 and below.
std::string FormatGeneral(double value, const NumberCulture& culture) {
    if (std::isnan(value)) return culture.nanSymbol;
    if (std::isinf(value)) return value > 0 ? culture.positiveInfinitySymbol : culture.negativeInfinitySymbol;
    // Also turns -0 into "0": a rounded-away loss must not read as "-0".
    if (value == 0.0) return "0";

    // "d.ddddddddddddddde[+-]xx", correctly rounded to 15 significant digits.
    std::array<char, 64> buffer{};
    const std::to_chars_result written =
        compat::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                         std::chars_format::scientific, MaxDecimalPlaces - 1);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') digits.push_back(c);
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);

    std::string result = value < 0 ? culture.negativeSign : std::string{};
    if (exponent >= MaxDecimalPlaces || exponent < -4) {
        result += digits.front();
        if (digits.size() > 1) result += culture.decimalSeparator + digits.substr(1);
        result += 'E';
        result += exponent < 0 ? culture.negativeSign : std::string{"+"};
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) result += '0';
        result += std::to_string(magnitude);
    } else if (exponent >= 0) {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= wholeDigits) {
            result += digits + std::string(wholeDigits - digits.size(), '0');
        } else {
            result += digits.substr(0, wholeDigits) + culture.decimalSeparator + digits.substr(wholeDigits);
        }
    } else {
        result += "0" + culture.decimalSeparator + std::string(static_cast<std::size_t>(-exponent - 1), '0') +
                  digits;
    }
    return result;
}

}  // namespace

std::string MagicTools::ConvertToKMGString(float data, int decimalPlaces) {
    std::string unit;
    const double value = Round(ScaleSingle(data, unit), decimalPlaces);
    return FormatGeneral(value, CurrentCulture()) + unit;
}

double MagicTools::ConvertToKMG(double data, std::string& unit, int decimalPlaces) {
    const double a = std::fabs(data);
    double value = data;
    if (a < 1000.0) {
        unit.clear();
    } else if (a < 1e6) {
        SetUnit(unit, 'K');
        value = data / 1e3;
    } else if (a < 1e9) {
        SetUnit(unit, 'M');
        value = data / 1e6;
    } else if (a < 1e12) {
        SetUnit(unit, 'G');
        value = data / 1e9;
    } else {
        SetUnit(unit, 'T');
        value = data / 1e12;
    }
    return Round(value, decimalPlaces);
}

float MagicTools::ConvertToKMG(float data, std::string& unit, int decimalPlaces) {
    return static_cast<float>(Round(ScaleSingle(data, unit), decimalPlaces));
}

double MagicTools::ConvertToMUN(double data, std::string& unit) {
    const double a = std::fabs(data);
    // Each power comes from pow at the call, as the prefixes have always been computed; 0.001^4 is
    // 1.0000000000000002e-12, not 1e-12.
    double value = data;
    if (a > 1.0) {
        unit.clear();
    } else if (a > std::pow(0.001, 1.0)) {
        SetUnit(unit, 'm');
        value = data / std::pow(0.001, 1.0);
    } else if (a > std::pow(0.001, 2.0)) {
        SetUnit(unit, 'u');
        value = data / std::pow(0.001, 2.0);
    } else if (a > std::pow(0.001, 3.0)) {
        SetUnit(unit, 'n');
        value = data / std::pow(0.001, 3.0);
    } else {
        SetUnit(unit, 'p');
        value = data / std::pow(0.001, 4.0);
    }
    return Round(value, 2);
}

const NumberCulture& MagicTools::Culture() {
    return CurrentCulture();
}

void MagicTools::SetCulture(NumberCulture culture) {
    CurrentCulture() = std::move(culture);
}

}  // namespace game
