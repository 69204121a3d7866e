/*
 * Formats outside text and numbers for messages. Quote and Shortened pass short text through
 * whole, and otherwise join Head's cut, an ellipsis and the full byte count from Length.
 * ShownFloat takes the shortest digits, writes out an exponent where the size allows it, and
 * leaves the commas to GroupedDecimal.
 */
#include "engine/core/Quote.h"

#include <cmath>

#include "engine/core/Compat.h"

namespace engine {

namespace {

// The first kMostQuotedBytes of `value`, backed off to the start of a UTF-8 character.
std::string_view Head(std::string_view value) {
    // Needs a value longer than kMostQuotedBytes, as both callers check, since value[cut] is read.
    // A three-byte character at bytes 199 to 201 moves the cut from 200 back to 199.
    std::size_t cut = kMostQuotedBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return value.substr(0, cut);
}

std::string Length(std::string_view value) {
    return " (" + Grouped(value.size()) + " bytes)";
}

}  // namespace

std::string Quote(std::string_view value, char mark) {
    if (value.size() <= kMostQuotedBytes) return mark + std::string(value) + mark;
    return mark + std::string(Head(value)) + "\u2026" + mark + Length(value);
}

std::string Shortened(std::string_view value) {
    if (value.size() <= kMostQuotedBytes) return std::string(value);
    return std::string(Head(value)) + "\u2026" + Length(value);
}

std::string Grouped(std::uint64_t count) {
    std::string digits = std::to_string(count);
    // Works from the right so an insertion never shifts a position still to come: 1048576 gets
    // commas at 4, then 1. The index is signed because it ends at or below zero.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string GroupedDecimal(std::string_view number) {
    const std::size_t start = !number.empty() && number[0] == '-' ? 1 : 0;
    std::size_t end = start;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9') ++end;
    std::size_t fraction = end;
    if (fraction < number.size() && number[fraction] == '.')
        for (++fraction; fraction < number.size() && number[fraction] >= '0' && number[fraction] <= '9';)
            ++fraction;
    // No leading digits, or anything left after the fraction, means this is not a plain decimal:
    // "1e+30" stops at the 'e'.
    if (end == start || fraction != number.size()) return std::string(number);
    std::string out(number.substr(0, start));
    for (std::size_t at = start; at < end; ++at) {
        if (at > start && (end - at) % 3 == 0) out += ',';
        out += number[at];
    }
    out.append(number.substr(end));
    return out;
}

std::string ShownFloat(float value) {
    char text[32];
    auto [ptr, ec] = compat::to_chars(text, text + sizeof text, value);
    const std::string shortest(text, ptr);
    const auto e = shortest.find('e');
    if (e == std::string::npos || !(std::fabs(value) >= 1 && std::fabs(value) < 1e15f))
        return GroupedDecimal(shortest);
    // The shortest digits written out in full: "3e+10" -> "30000000000", never the float's own noise.
    const bool negative = shortest[0] == '-';
    const std::string mantissa = shortest.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    const auto point = mantissa.find('.');
    std::string digits = mantissa;
    if (point != std::string::npos) digits.erase(point, 1);
    // The exponent moves the decimal point: "1.5e+07" has its point at 1, so 1 + 7 = 8 whole
    // digits, and "15" is padded to "15000000". Values below 1 returned earlier, so this is at
    // least 1.
    const auto whole =
        static_cast<std::size_t>(static_cast<long>(point == std::string::npos ? mantissa.size() : point) +
                                 std::stol(shortest.substr(e + 1)));
    std::string full = digits.size() <= whole ? digits + std::string(whole - digits.size(), '0')
                                              : digits.substr(0, whole) + "." + digits.substr(whole);
    return GroupedDecimal((negative ? "-" : "") + full);
}

}  // namespace engine
