#pragma once
// How values from outside (files, scripts, the command line, the save) are shown in messages: a
// message quotes a bounded part of one, so a huge value cannot make a huge log or stderr line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The most bytes of one value a message shows.
inline constexpr std::size_t kMostQuotedBytes = 200;

// `value` between `mark`s; a longer one is cut to its first kMostQuotedBytes (never inside a UTF-8
// character) and its length is said: 'abc…' (1,048,576 bytes).
std::string Quote(std::string_view value, char mark = '\'');
// The same without the marks, for text that is not quoted (a JSON pointer, a parser's message):
// abc… (1,048,576 bytes).
std::string Shortened(std::string_view value);

// A count with thousands separators: 1048576 -> "1,048,576".
std::string Grouped(std::uint64_t count);
// A decimal number's text with its whole part grouped the same way: "-1234567.5" -> "-1,234,567.5".
// Text that is not a plain decimal ("1e+30", "nan") comes back as it is.
std::string GroupedDecimal(std::string_view number);
// A float as a message shows it: the shortest text that reads back the same, grouped, with numbers
// from 1 to 10^15 written out ("30,000,000", not "3e+07"): "1,600.5", "nan", "-1e+30".
std::string ShownFloat(float value);

}  // namespace engine
