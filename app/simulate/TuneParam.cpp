/*
 * Turns a "target=LO..HI" text into a range to search, and a value from that range back into a
 * scene override. ParseTuneParam checks the text and notes whether the range is whole-numbered,
 * which decides how At writes its values.
 */
#include "app/simulate/TuneParam.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace app::simulate {

namespace {

// The whole text must be one finite number, so "5x", "inf" and an empty text give nullopt. The
// integer flag follows the spelling: "3" sets it, "3.0" and "3e2" do not.
std::optional<double> Number(const std::string& text, bool& integer) {
    integer = !text.empty() && text.find_first_of(".eE") == std::string::npos;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

TuneParam ParseTuneParam(const std::string& text) {
    auto fail = [&](const std::string& what) {
        return OverrideError("--param '" + text + "': " + what +
                             " (expected <object path>:<Component>.<field>=LO..HI)");
    };
    // A number holds no '=', so the last one ends the target.
    const auto equals = text.rfind('=');
    if (equals == std::string::npos) throw fail("no '='");
    const std::string range = text.substr(equals + 1);
    // "0.5..2" splits at the first double dot into 0.5 and 2; a single decimal point does not
    // match.
    const auto dots = range.find("..");
    if (dots == std::string::npos) throw fail("no range LO..HI after '='");
    TuneParam param;
    param.text = text;
    param.target = text.substr(0, equals);
    bool lowInteger = false, highInteger = false;
    const auto low = Number(range.substr(0, dots), lowInteger);
    const auto high = Number(range.substr(dots + 2), highInteger);
    if (!low || !high) throw fail("the range's ends must be numbers");
    // Equal ends are accepted and leave one value.
    if (*low > *high) throw fail("the range runs the wrong way round");
    param.low = *low;
    param.high = *high;
    // "1..5" is whole-numbered, "1..5.0" is not.
    param.integer = lowInteger && highInteger;
    // The 0 is a placeholder and the result is dropped; the call is there to throw on a malformed
    // target.
    ParseSceneOverride(param.target + "=0");  // the target's own shape
    return param;
}

SceneOverride TuneParam::At(double value) const {
    char number[64];
    // In a whole-numbered range 2.6 becomes "3". Otherwise nine significant digits are written,
    // enough to tell any two floats apart.
    if (integer)
        std::snprintf(number, sizeof number, "%lld", std::llround(value));
    else
        std::snprintf(number, sizeof number, "%.9g", value);
    return ParseSceneOverride(target + "=" + number);
}

}  // namespace app::simulate
