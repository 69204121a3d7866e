/*
 * Builds the closing line of a run from left to right: frames and game time, then the balance and
 * the workers, then the save folder. The helpers turn raw numbers into short, grouped text or an
 * empty string when there is nothing to tell. The line builder picks separators and wording by
 * which of those parts are present.
 */
#include "app/RunSummary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quote.h"
#include "engine/core/Scene.h"
#include "game/arena/Point.h"
#include "game/economy/CoinManager.h"

namespace app {

namespace {

// Two decimals at most, none when they are zeros, the whole part grouped: "10", "0.08", "1,657.4".
std::string Short(double value) {
    char text[64];
    // The negated comparison also sends NaN here, along with infinities and magnitudes from 1e15
    // up.
    if (!(std::fabs(value) < 1e15)) {
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }
    // The length argument is evaluated before the string is built, so text is already filled when
    // it is copied. 10.00 loses its zeros and then its point, while -0.001 prints as -0.00,
    // shrinks to -0 and is returned as 0.
    std::string out(text, static_cast<size_t>(std::snprintf(text, sizeof text, "%.2f", value)));
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : engine::GroupedDecimal(out);
}

// "0.02 s", "10 s", "10 min 5 s" under an hour, "2 h 30 min" from one on.
std::string GameTime(double seconds) {
    if (!(seconds >= 60)) return Short(seconds) + " s";
    // The cap at 1e18 keeps the rounded value within a long long. 9000 seconds give 2 h and 30
    // min; from one hour on, leftover seconds are dropped.
    const auto whole = static_cast<unsigned long long>(std::llround(std::min(seconds, 1e18)));
    const unsigned long long minutes = whole / 60 % 60, rest = whole % 60;
    if (whole < 3600) {
        char text[64];
        if (rest > 0)
            std::snprintf(text, sizeof text, "%llu min %llu s", minutes, rest);
        else
            std::snprintf(text, sizeof text, "%llu min", minutes);
        return text;
    }
    std::string out = engine::Grouped(whole / 3600);
    out.append(" h");
    if (minutes > 0) out.append(" ").append(std::to_string(minutes)).append(" min");
    return out;
}

std::string Workers(engine::Scene& scene) {
    engine::GameObject* slots = scene.Find("Slots");
    if (!slots) return {};
    std::array<int, 8> byLevel{};
    // Levels outside 0 to 7 are left out of the counts, which also keeps the array index in range.
    for (const game::Point* slot : slots->GetComponentsInChildren<game::Point>(true))
        if (slot->NowLevel >= 0 && slot->NowLevel < static_cast<int>(byLevel.size()))
            ++byLevel[slot->NowLevel];
    std::string counts;
    for (size_t level = 0; level < byLevel.size(); ++level)
        if (byLevel[level] > 0)
            counts.append(" ")
                .append(std::to_string(level))
                .append(":")
                .append(std::to_string(byLevel[level]));
    return counts.empty() ? "no workers" : "workers by level" + counts;
}

}  // namespace

std::string RunSummaryLine(engine::Engine& engine, const RunEnd& end) {
    std::string line = "ran " + engine::Grouped(static_cast<std::uint64_t>(end.frames)) +
                       (end.frames == 1 ? " frame (" : " frames (") +
                       GameTime(static_cast<double>(end.frames) * end.dt) + " of game time)";
    if (game::CoinManager::IsInitialized()) line += ": balance " + Short(game::CoinManager::Coin());
    // The comma only follows a printed balance; without one the workers come straight after a
    // colon.
    if (const std::string workers = Workers(engine.scene()); !workers.empty())
        line += (game::CoinManager::IsInitialized() ? ", " : ": ") + workers;
    const std::string folder = std::filesystem::absolute(end.dataDir).string();
    line += end.saved ? "; saved in " + folder : "; the save in " + folder + " could not be written";
    if (end.temporary) line += " (temporary, removed at exit)";
    return line;
}

}  // namespace app
