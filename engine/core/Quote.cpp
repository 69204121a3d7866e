#include "engine/core/Quote.h"

namespace engine {

namespace {

// The first kMostQuotedBytes of `value`, backed off to the start of a UTF-8 character.
std::string_view Head(std::string_view value) {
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
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace engine
