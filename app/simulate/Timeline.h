#pragma once
#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace app::simulate {

// One row of a run's timeline: what the game stood at, at one simulated second.
struct Sample {
    double time = 0;               // simulated seconds
    double balance = 0;            // the ledger's balance
    double incomePerMinute = 0;    // the balance's rises over the last minute (scaled up in the first)
    std::array<int, 8> workers{};  // workers by level 0..7
    float ratio = 1;               // the earnings ratio
    float priceAdd = 0, priceMerge = 0, priceEarning = 0;
    // One letter a weapon button, in bar order: L locked, S on sale, O owned.
    std::string weapons;
};

// Column names, then one line a sample; fixed formatting, so one seed gives one file byte for byte.
void WriteTimelineCsv(std::ostream& out, const std::vector<std::string>& weaponNames,
                      const std::vector<Sample>& samples);
// Reads what WriteTimelineCsv wrote; throws std::runtime_error naming the line on a bad row.
std::vector<Sample> ReadTimelineCsv(std::istream& in, std::vector<std::string>& weaponNames);

// Turns per-frame balances into the income column: every rise of the balance counts as earned
// (a purchase is a fall), summed over a sliding minute.
class IncomeMeter {
  public:
    // `second` counts whole simulated seconds from 0 and never goes back.
    void Frame(double balance, long long second);
    // Over the last minute, or over the seconds run so far scaled up to a minute.
    double PerMinute(long long secondsRun) const;

  private:
    static constexpr int kWindow = 60;  // seconds
    std::array<double, kWindow> earnedPerSecond_{};
    long long second_ = 0;
    double last_ = 0;
    bool started_ = false;
};

}  // namespace app::simulate
