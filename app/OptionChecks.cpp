/*
 * Turns command-line text into numbers and refuses what the game could not use, before a run
 * starts. The Parse and Check functions throw OptionError with a message naming the option, while
 * the Problem functions return the reason as text, empty when the value is fine. FramesToRun
 * combines the parsed values into a run length, and the key table lets preference assignments be
 * compared with the types the game stores. Nothing here keeps state between calls.
 */
#include "app/OptionChecks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Compat.h"
#include "engine/core/Quote.h"
#include "game/economy/CoinManager.h"
#include "game/framework/NameCode.h"

namespace app {

namespace {

using game::NameCode;
using Type = PrefAssignment::Type;

// The whole text must be used up: "1.5s" stops at the "s" and is refused, as is an empty text.
// Infinity and NaN are refused even where they parse.
double ParseFinite(const std::string& option, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = compat::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        throw OptionError(option + ": " + engine::Quote(text) + " is not a finite number");
    return value;
}

// These are the same words ParsePrefAssignment accepts, so a message built from them shows
// something the user can type.
const char* TypeName(Type type) {
    switch (type) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::String:
            return "string";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// One stored key and its type; KnownPrefType compares the key's text, not its address.
struct KnownKey {
    const char* key;
    Type type;
};

// Every key the game itself stores, with its type (the balance keys are scoped by the scene's name).
constexpr KnownKey kKnownKeys[] = {
    {NameCode::PreleveNo, Type::Int},
    {NameCode::PreData, Type::String},
    {NameCode::PreSound, Type::Int},
    {NameCode::PreVibrator, Type::Int},
    {"VibratorEnable", Type::Int},
    {NameCode::AddPeopleNowMoney, Type::Float},
    {NameCode::MergePeopleNowMoney, Type::Float},
    {NameCode::EarningNowMoney, Type::Float},
    {NameCode::MoneyRatio, Type::Float},
    {NameCode::addPeopleLeve1, Type::Int},
    {NameCode::mergePeopleLeve1, Type::Int},
    {NameCode::earningLeve1, Type::Int},
    {NameCode::Nowbuttton, Type::String},
    {NameCode::UpperRightPoint, Type::Int},
    {NameCode::UpperLeftPoint, Type::Int},
    {NameCode::DownRightPoint, Type::Int},
    {NameCode::DownLeftPoint, Type::Int},
    {NameCode::RemoteUpperRightPoint, Type::Int},
    {NameCode::RemoteUpperLeftPoint, Type::Int},
    {NameCode::RemoteDownRightPoint, Type::Int},
    {NameCode::RemoteDownLeftPoint, Type::Int},
    {NameCode::RemoteRightMidPoint, Type::Int},
    {NameCode::RemoteLeftMidPoint, Type::Int},
    // weapon button states
    {NameCode::PoolKnife, Type::Int},
    {NameCode::PoolBaseballBit, Type::Int},
    {NameCode::PoolShuriken, Type::Int},
    {NameCode::PoolShurikenBig, Type::Int},
    {NameCode::PoolAxe, Type::Int},
    {NameCode::PoolGrenade, Type::Int},
    {NameCode::PoolHatchet, Type::Int},
    {NameCode::PoolRevolver, Type::Int},
    {NameCode::PoolCleaver, Type::Int},
};

}  // namespace

// Takes plain digits only: "12.5" stops at the dot and "+5" does not parse, so both are refused.
// Zero is allowed.
long long ParseFrames(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Tested first so that a count such as 9223372036854775808, one above the largest, is called
    // too big rather than not a number.
    if (ec == std::errc::result_out_of_range)
        throw OptionError("--frames: " + engine::Quote(text) + " is more than " +
                          engine::Grouped(std::numeric_limits<long long>::max()));
    if (text.empty() || ec != std::errc() || ptr != end || value < 0)
        throw OptionError("--frames: " + engine::Quote(text) + " is not a whole number >= 0");
    return value;
}

// 0 is accepted and gives a run of no frames.
double ParseSeconds(const std::string& text) {
    const double value = ParseFinite("--seconds", text);
    if (value < 0) throw OptionError("--seconds: " + engine::Quote(text) + " is below 0");
    return value;
}

double ParseDt(const std::string& text) {
    const double value = ParseFinite("--dt", text);
    // The loop steps in floats: a delta that is 0 or infinite as a float would never advance.
    const float asFloat = static_cast<float>(value);
    // The value is tested both as a double and as a float: 1e-50 is above 0 as a double but
    // becomes 0 as a float.
    if (!(value > 0) || !(asFloat > 0) || !std::isfinite(asFloat))
        throw OptionError("--dt: " + engine::Quote(text) +
                          " is not a number of seconds above 0 that a float can hold");
    // The limit itself is allowed: 1 passes and 1.5 is refused.
    if (value > kMaxDt)
        throw OptionError("--dt: " + engine::Quote(text) +
                          " is more than a frame may last (at most 1 second)");
    return value;
}

namespace {

// Seconds as the user would write them: "1e+20", "0.5", "1,200".
std::string Seconds(double value) {
    char text[32];
    // %g keeps six significant digits, so 1234567 is shown as 1.23457e+06; the longest such text
    // fits well within the buffer.
    std::snprintf(text, sizeof text, "%g", value);
    return engine::GroupedDecimal(text);
}

}  // namespace

// A frame count wins over seconds when both are given.
long long FramesToRun(const Options& options) {
    if (options.frames) return *options.frames;
    if (!options.seconds) return 600;
    // Part of a frame counts as a whole one: 1 s at 0.3 s is 3.33 and gives 4. Taking off 1e-9
    // first keeps a rounding error in the division from adding a frame, so 60.00000000000001 stays
    // 60. The negated comparison below also refuses an infinite quotient.
    const double frames = std::ceil(*options.seconds / options.dt - 1e-9);
    // 2^63 is the first double past the range of a frame count.
    if (!(frames < 9223372036854775808.0))
        throw OptionError("--seconds / --dt: " + Seconds(*options.seconds) + " s at " + Seconds(options.dt) +
                          " s a frame is more frames than a run can count");
    return frames < 0 ? 0 : static_cast<long long>(frames);
}

// Both bounds are included. The value is unsigned, so "-1" fails to parse instead of wrapping
// round, and a number too large for 64 bits is caught by the error code.
std::string WholeNumberProblem(const std::string& text, std::uint64_t least, std::uint64_t most) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < least || value > most)
        return engine::Quote(text) + " is not a whole number from " + engine::Grouped(least) + " to " +
               engine::Grouped(most);
    return {};
}

// The range text is only printed, so the caller must keep it in step with least and most. The
// comparison asks for a value inside the bounds and negates that, which also refuses NaN.
std::string NumberProblem(const std::string& text, double least, double most, const std::string& range) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = compat::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !(value >= least && value <= most))
        return engine::Quote(text) + " is not a number " + range;
    return {};
}

// "--data-dir: 1 required TEXT missing" becomes "--data-dir: a value must follow it". A message
// without all three marks goes through Shortened instead.
std::string CommandLineMessage(const std::string& what) {
    const auto colon = what.find(": ");
    if (colon != std::string::npos && what.ends_with(" missing") &&
        what.find(" required ", colon) != std::string::npos)
        return what.substr(0, colon) + ": a value must follow it";
    return engine::Shortened(what);
}

// Only an empty name is refused; whether the folder exists is not looked at here.
void CheckDataDir(const std::filesystem::path& dataDir) {
    if (dataDir.empty())
        throw OptionError("--data-dir: the folder name is empty (leave --data-dir out for the default)");
}

void CheckDumpFolder(const std::filesystem::path& dumpState) {
    if (dumpState.empty()) return;
    // A bare file name such as "state.txt" has no parent and means the current folder, so it
    // passes.
    const auto folder = dumpState.parent_path();
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as no folder and ends in the
    // OptionError, not in a filesystem exception.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        throw OptionError("--dump-state: the folder '" + folder.string() + "' does not exist");
}

// The two balance keys match only with this scene's name in front, so another scene's balance key
// is unknown and gets no type.
std::optional<PrefAssignment::Type> KnownPrefType(const std::string& key, const std::string& sceneName) {
    if (key == sceneName + NameCode::PreTotalMoney) return Type::Float;
    if (key == sceneName + game::CoinManager::kExactKey) return Type::String;
    for (const auto& known : kKnownKeys)
        if (key == known.key) return known.type;
    return std::nullopt;
}

// Unknown keys pass with whatever type they have, and the first mismatch ends the check.
// VibratorEnable=string:1 is refused with the hint VibratorEnable=int:V.
void CheckPrefTypes(const std::vector<PrefAssignment>& prefs, const std::string& sceneName) {
    for (const auto& pref : prefs) {
        const auto expected = KnownPrefType(pref.key, sceneName);
        if (expected && *expected != pref.type)
            throw OptionError(std::string("--set-pref: the game stores '") + pref.key + "' as " +
                              TypeName(*expected) + ", not " + TypeName(pref.type) + " (" + pref.key + "=" +
                              TypeName(*expected) + ":V)");
    }
}

}  // namespace app
