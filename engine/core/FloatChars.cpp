#include "engine/core/FloatChars.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace engine {

namespace {

// Read in the value's own precision: a double read and then narrowed to float could round twice.
double Read(const char* text, double) {
    return std::strtod(text, nullptr);
}
float Read(const char* text, float) {
    return std::strtof(text, nullptr);
}

std::to_chars_result Put(char* first, char* last, const char* text, std::size_t size) {
    if (size > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text, size);
    return {first + size, std::errc{}};
}

// libstdc++ writes these the same in every format.
std::to_chars_result PutSpecial(char* first, char* last, double value) {
    const char* text =
        std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
    return Put(first, last, text, std::strlen(text));
}

// A decimal of `count` significant digits, the first of them at 10^exponent.
struct Digits {
    std::uint64_t digits;
    int count;
    int exponent;
};

std::uint64_t Power10(int n) {
    std::uint64_t power = 1;
    while (n-- > 0) power *= 10;
    return power;
}

// The decimal of `count` digits nearest the value: printf's %e rounds correctly.
Digits Nearest(double magnitude, int count) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
    Digits d{0, count, 0};
    const char* c = text;
    for (; *c != 'e'; ++c)
        if (*c != '.') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*c - '0');
    d.exponent = std::atoi(c + 1);
    return d;
}

// One unit of the last digit higher, still `count` digits long.
Digits Up(Digits d) {
    if (++d.digits == Power10(d.count)) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

template <class T>
T ReadBack(const Digits& d) {
    char text[40];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(d.digits),
                  d.exponent - d.count + 1);
    return Read(text, T{});
}

// The decimal of `count` digits nearest the value that reads back as it, if there is one.
template <class T>
std::optional<Digits> ReadingBack(T magnitude, int count) {
    const Digits nearest = Nearest(magnitude, count);
    const T back = ReadBack<T>(nearest);
    if (back == magnitude) return nearest;
    // Below a power of two the values lie twice as close as above, so what reads back as this one
    // reaches less far down than up: the nearest decimal may fall short below while the next one up
    // still reads back. Never so the other way.
    if (back < magnitude) {
        const Digits above = Up(nearest);
        if (ReadBack<T>(above) == magnitude) return above;
    }
    return std::nullopt;
}

// The fewest digits that read back as the value; among those, the nearest to it. Whatever count of
// digits reads back, one more does too, so the fewest can be searched for by halves.
template <class T>
Digits Shortest(T magnitude) {
    int fewest = 1;
    int enough = std::numeric_limits<T>::max_digits10;
    Digits found = *ReadingBack(magnitude, enough);
    while (fewest < enough) {
        const int count = (fewest + enough) / 2;
        if (const std::optional<Digits> d = ReadingBack(magnitude, count)) {
            found = *d;
            enough = count;
        } else {
            fewest = count + 1;
        }
    }
    return found;
}

template <class T>
std::to_chars_result ShortestText(char* first, char* last, T value) {
    if (!std::isfinite(value)) return PutSpecial(first, last, value);
    // The longest text chosen below is a sign and 23 characters (17 digits in scientific notation).
    char text[32];
    std::size_t size = 0;
    if (std::signbit(value)) text[size++] = '-';
    const T magnitude = std::fabs(value);
    if (magnitude == 0) {
        text[size++] = '0';
        return Put(first, last, text, size);
    }
    const Digits d = Shortest(magnitude);
    char digits[24];
    const int count = d.count;
    std::to_chars(digits, digits + sizeof digits, d.digits);
    const int e = d.exponent;
    const int scientificSize = count + (count > 1 ? 1 : 0) + 2 + (std::abs(e) >= 100 ? 3 : 2);
    const int fixedSize = e >= count - 1 ? e + 1 : (e >= 0 ? count + 1 : count + 1 - e);
    const auto append = [&](const char* from, int n) {
        std::memcpy(text + size, from, static_cast<std::size_t>(n));
        size += static_cast<std::size_t>(n);
    };
    if (fixedSize <= scientificSize) {
        if (e >= count - 1) {
            // A whole number is written with all its digits, as printf would: 1234567890123456774144,
            // not the shortest digits padded with zeros.
            size += static_cast<std::size_t>(
                std::snprintf(text + size, sizeof text - size, "%.0f", static_cast<double>(magnitude)));
        } else if (e >= 0) {
            append(digits, e + 1);
            text[size++] = '.';
            append(digits + e + 1, count - e - 1);
        } else {
            text[size++] = '0';
            text[size++] = '.';
            std::memset(text + size, '0', static_cast<std::size_t>(-e - 1));
            size += static_cast<std::size_t>(-e - 1);
            append(digits, count);
        }
    } else {
        text[size++] = digits[0];
        if (count > 1) {
            text[size++] = '.';
            append(digits + 1, count - 1);
        }
        text[size++] = 'e';
        text[size++] = e < 0 ? '-' : '+';
        if (std::abs(e) < 10) text[size++] = '0';
        size =
            static_cast<std::size_t>(std::to_chars(text + size, text + sizeof text, std::abs(e)).ptr - text);
    }
    return Put(first, last, text, size);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether [p, last) starts with `word` (lower case), in any case.
bool StartsWith(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word) {
        if (p == last) return false;
        const char lower = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        if (lower != *word) return false;
    }
    return true;
}

bool InNanChars(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (StartsWith(p, last, "inf")) {
        p += 3;
        if (StartsWith(p, last, "inity")) p += 5;
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p, std::errc{}};
    }
    if (StartsWith(p, last, "nan")) {
        p += 3;
        // The parenthesised part counts only when it is closed.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && InNanChars(*q)) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
        return {p, std::errc{}};
    }

    const char* start = p;
    int digits = 0;
    bool nonzero = false;
    const auto skipDigits = [&] {
        for (; p != last && IsDigit(*p); ++p) {
            ++digits;
            nonzero = nonzero || *p != '0';
        }
    };
    skipDigits();
    if (p != last && *p == '.') {
        ++p;
        skipDigits();
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    // An exponent without digits is not part of the number.
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) ++q;
            p = q;
        }
    }
    // strtod needs the end marked; the caller's text need not have it.
    const std::string text(start, p);
    const T parsed = Read(text.c_str(), T{});
    if (std::isinf(parsed) || (parsed == 0 && nonzero)) return {p, std::errc::result_out_of_range};
    value = negative ? -parsed : parsed;
    return {p, std::errc{}};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return ShortestText(first, last, value);
}

std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return ShortestText(first, last, value);
}

std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format format,
                                  int precision) {
    if (!std::isfinite(value)) return PutSpecial(first, last, value);
    const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                          : format == std::chars_format::scientific ? "%.*e"
                          : format == std::chars_format::general    ? "%.*g"
                                                                    : nullptr;
    if (!pattern) return {first, std::errc::invalid_argument};
    char text[64];
    const int size = std::snprintf(text, sizeof text, pattern, precision, value);
    if (static_cast<std::size_t>(size) < sizeof text)
        return Put(first, last, text, static_cast<std::size_t>(size));
    // Long texts, such as a fixed 1e300 with its 301 digits.
    std::string longer(static_cast<std::size_t>(size), '\0');
    std::snprintf(longer.data(), longer.size() + 1, pattern, precision, value);
    return Put(first, last, longer.data(), longer.size());
}

std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format format,
                                  int precision) {
    // The text depends only on the value, which a double holds exactly.
    return FloatToChars(first, last, static_cast<double>(value), format, precision);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}

}  // namespace engine
