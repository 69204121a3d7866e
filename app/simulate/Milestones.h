#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "app/simulate/Timeline.h"

namespace app::simulate {

// A first time in a run: the first Add, a worker level reached, a weapon on sale or bought, an
// Earning level. Time and balance are those of the timeline row that first shows it.
struct Milestone {
    std::string name;
    double time = 0;
    double balance = 0;
};

// Reads the milestones off a timeline. What the first row already shows is where the run started,
// not a milestone. Several purchases inside one row give one milestone each, at that row.
std::vector<Milestone> ExtractMilestones(const std::vector<Sample>& timeline,
                                         const std::vector<std::string>& weaponNames);

void WriteMilestonesCsv(std::ostream& out, const std::vector<Milestone>& milestones);

}  // namespace app::simulate
