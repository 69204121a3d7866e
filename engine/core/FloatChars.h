#pragma once
#include <charconv>

namespace engine {

// Floating-point text through the C library, giving the very characters of libstdc++'s std::to_chars
// and the results of its std::from_chars, for a standard library that has neither (Compat.h picks them).
// Saves keep balances in this text, so both sides must agree to the byte. The C locale is assumed.

// The shortest text that reads back as the same value, in fixed or scientific notation, whichever is
// shorter (fixed on a tie): "290.4", "1e+15", "5e-324", "-0", "inf", "-nan".
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);

// As printf's %.*f, %.*e or %.*g for fixed, scientific and general. Hex is not offered: it gives
// errc::invalid_argument.
std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format format,
                                  int precision);
std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format format,
                                  int precision);

// The general format: an optional '-', then digits with an optional point and exponent, or "inf",
// "infinity", "nan", "nan(chars)" in any case. Out of range values leave `value` untouched.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

}  // namespace engine
