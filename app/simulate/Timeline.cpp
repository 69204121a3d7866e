/*
 * Writes a run's samples as a CSV table, reads such a table back, and turns balances into an
 * income rate. Writer and reader rely on one fixed column order, so a new column must go into the
 * header, the count, the writer and the reader together. The income meter keeps a ring of sixty
 * one-second sums: Frame is fed in time order, and PerMinute adds up what the ring then holds.
 */
#include "app/simulate/Timeline.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace app::simulate {

namespace {

std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    // getline yields no cell after a final comma, so it is added here. A row with no weapon
    // letters ends in a comma and would otherwise count 16 cells.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

constexpr const char* kFixedColumns =
    "time_s,balance,income_per_min,level0,level1,level2,level3,level4,level5,level6,level7,"
    "earning_ratio,price_add,price_merge,price_earning,weapons_owned,weapons";
constexpr size_t kColumns = 17;

}  // namespace

void WriteTimelineCsv(std::ostream& out, const std::vector<std::string>& weaponNames,
                      const std::vector<Sample>& samples) {
    // The weapons column spells the bar; its names go in a comment line so the file stays one table.
    out << "# weapons:";
    for (const auto& name : weaponNames) out << ' ' << name;
    out << '\n' << kFixedColumns << '\n';
    for (const Sample& s : samples) {
        int owned = 0;
        for (char c : s.weapons) owned += c == 'O';
        out << Format("%.0f", s.time) << ',' << Format("%.2f", s.balance) << ','
            << Format("%.2f", s.incomePerMinute);
        for (int count : s.workers) out << ',' << count;
        out << ',' << Format("%.2f", s.ratio) << ',' << Format("%.0f", s.priceAdd) << ','
            << Format("%.0f", s.priceMerge) << ',' << Format("%.0f", s.priceEarning) << ',' << owned << ','
            << s.weapons << '\n';
    }
}

std::vector<Sample> ReadTimelineCsv(std::istream& in, std::vector<std::string>& weaponNames) {
    std::vector<Sample> samples;
    weaponNames.clear();
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("timeline line " + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("# weapons:", 0) == 0) {
            std::stringstream names(line.substr(10));
            for (std::string name; names >> name;) weaponNames.push_back(name);
            continue;
        }
        if (line.empty() || line[0] == '#' || line.rfind("time_s,", 0) == 0) continue;
        const auto cells = SplitCsv(line);
        if (cells.size() != kColumns) fail("expected " + std::to_string(kColumns) + " columns");
        try {
            Sample s;
            s.time = std::stod(cells[0]);
            s.balance = std::stod(cells[1]);
            s.incomePerMinute = std::stod(cells[2]);
            for (size_t level = 0; level < s.workers.size(); ++level)
                s.workers[level] = std::stoi(cells[3 + level]);
            s.ratio = std::stof(cells[11]);
            s.priceAdd = std::stof(cells[12]);
            s.priceMerge = std::stof(cells[13]);
            s.priceEarning = std::stof(cells[14]);
            // Cell 15, the owned count, is skipped because the letters already tell it.
            s.weapons = cells[16];
            samples.push_back(std::move(s));
        } catch (const std::logic_error&) {
            // std::stod and its relatives throw kinds of logic_error. This becomes a
            // runtime_error, which the same catch would not take.
            fail("not a number where one belongs");
        }
    }
    return samples;
}

void IncomeMeter::Frame(double balance, long long second) {
    // Empties each bucket on entering its second: going from 59 to 60 clears bucket 0, so the
    // earnings of second 0 leave the window.
    for (; second_ < second; ++second_) earnedPerSecond_[(second_ + 1) % kWindow] = 0;
    // The first call only sets the starting balance, so money already in the save is not income.
    if (started_ && balance > last_) earnedPerSecond_[second_ % kWindow] += balance - last_;
    last_ = balance;
    started_ = true;
}

double IncomeMeter::PerMinute(long long secondsRun) const {
    double earned = 0;
    for (double e : earnedPerSecond_) earned += e;
    // Early on the divisor is the time run: 50 earned in 10 seconds gives 300 a minute. The lower
    // bound of 1 avoids dividing by zero.
    const double window = static_cast<double>(std::clamp<long long>(secondsRun, 1, kWindow));
    return earned * 60.0 / window;
}

}  // namespace app::simulate
