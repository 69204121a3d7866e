/*
 * Turns a timeline into a list of events by comparing rows. The first row sets the baseline, and
 * the loop then carries the highest worker level, the Earning level and each weapon's last look
 * from row to row, adding a milestone where one of them advances. The CSV writer prints the
 * resulting list in the order given.
 */
#include "app/simulate/Milestones.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace app::simulate {

namespace {

// Searches from the top down, so the first level with a worker is the highest; -1 when there are
// no workers, which lets level 0 count as an advance later.
int HighestLevel(const Sample& s) {
    for (int level = static_cast<int>(s.workers.size()) - 1; level >= 0; --level)
        if (s.workers[level] > 0) return level;
    return -1;
}

// Each Earning purchase adds 0.2 to the ratio.
int EarningLevel(const Sample& s, const Sample& first) {
    // Rounds instead of truncating because the ratio carries floating-point error: a rise of 0.6
    // may divide to 2.9999 and must still count as 3.
    return static_cast<int>(std::lround((s.ratio - first.ratio) / 0.2f));
}

// A weapon with no letter in the sample counts as locked, so a short weapons string is never read
// past its end.
char WeaponLook(const Sample& s, size_t i) {
    return i < s.weapons.size() ? s.weapons[i] : 'L';
}

}  // namespace

std::vector<Milestone> ExtractMilestones(const std::vector<Sample>& timeline,
                                         const std::vector<std::string>& weaponNames) {
    std::vector<Milestone> out;
    if (timeline.empty()) return out;
    const Sample& first = timeline.front();
    bool added = false;
    int highest = HighestLevel(first);
    int earning = 0;
    std::vector<char> looks(weaponNames.size());
    for (size_t i = 0; i < looks.size(); ++i) looks[i] = WeaponLook(first, i);

    for (const Sample& s : timeline) {
        auto mark = [&](std::string name) { out.push_back({std::move(name), s.time, s.balance}); };
        // The Add price rises with every Add bought, and with nothing else.
        if (!added && s.priceAdd != first.priceAdd) {
            added = true;
            mark("first Add");
        }
        // Steps through the levels one by one, so a jump from 1 to 3 inside a row marks 2 and 3.
        // The highest level never goes down, so losing a worker and regaining that level marks
        // nothing.
        for (int level = HighestLevel(s); highest < level;) mark("worker level " + std::to_string(++highest));
        for (const int level = EarningLevel(s, first); earning < level;)
            mark("Earning " + std::to_string(++earning));
        for (size_t i = 0; i < looks.size(); ++i) {
            const char look = WeaponLook(s, i);
            if (look == looks[i]) continue;
            // A weapon that goes from 'L' straight to 'O' between two rows gets both milestones,
            // on sale and then bought; from 'S' to 'O' it gets just the second.
            if (looks[i] == 'L' && (look == 'S' || look == 'O')) mark(weaponNames[i] + " on sale");
            if (look == 'O') mark(weaponNames[i] + " bought");
            looks[i] = look;
        }
    }
    return out;
}

void WriteMilestonesCsv(std::ostream& out, const std::vector<Milestone>& milestones) {
    out << "milestone,time_s,balance\n";
    for (const Milestone& m : milestones) {
        char line[160];
        // Time is rounded to whole seconds and the balance to two decimals: 12.6 and 3.456 are
        // written as 13 and 3.46.
        std::snprintf(line, sizeof line, "%s,%.0f,%.2f\n", m.name.c_str(), m.time, m.balance);
        out << line;
    }
}

}  // namespace app::simulate
