/*
 * Checks how a run recorded as CSV turns into a list of first-time events, and how income is
 * measured from a changing balance. The recorded text feeds two of the tests: it is parsed into
 * samples and weapon names, which are then either searched for milestones or written back as CSV.
 * The start-row test builds its samples by hand, and the income test drives a meter frame by frame
 * without any CSV.
 */
#include "app/simulate/Milestones.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/simulate/Timeline.h"

namespace app::simulate {
namespace {

// Six recorded seconds: an Add at 2, a merge to level 1 that puts the axe on sale at 3, two
// Earnings inside second 4, the axe bought at 5, a merge to level 2 at 6 (a level skipped never
// happens in play, but two merges inside one sample do).
constexpr const char* kRecorded =
    "# weapons: BaseballBit Axe Knife\n"
    "time_s,balance,income_per_min,level0,level1,level2,level3,level4,level5,level6,level7,"
    "earning_ratio,price_add,price_merge,price_earning,weapons_owned,weapons\n"
    "1,20.00,120.00,1,0,0,0,0,0,0,0,1.00,25,90,60,1,OLL\n"
    "2,3.00,120.00,2,0,0,0,0,0,0,0,1.00,33,90,60,1,OLL\n"
    "3,40.00,130.00,0,1,0,0,0,0,0,0,1.00,33,135,60,1,OSL\n"
    "4,1.50,150.00,0,1,0,0,0,0,0,0,1.40,33,135,153,1,OSL\n"
    "5,7.25,150.00,0,1,0,0,0,0,0,0,1.40,33,135,153,2,OOL\n"
    "6,9.00,160.00,0,0,0,1,0,0,0,0,1.40,33,202,153,2,OOS\n";

TEST(MilestonesTest, ReadsTheFirstTimesOffARecordedTimeline) {
    std::istringstream in(kRecorded);
    std::vector<std::string> weapons;
    const auto timeline = ReadTimelineCsv(in, weapons);
    ASSERT_EQ(timeline.size(), 6u);
    EXPECT_EQ(weapons, (std::vector<std::string>{"BaseballBit", "Axe", "Knife"}));

    struct Expected {
        const char* name;
        double time, balance;
    };
    // One sample can give several milestones. Row 6 has its worker in the level3 column and S for
    // the third weapon, so levels 2 and 3 and the Knife all get time 6, worker levels before
    // weapons.
    const Expected expected[] = {
        {"first Add", 2, 3},      {"worker level 1", 3, 40}, {"Axe on sale", 3, 40},
        {"Earning 1", 4, 1.5},    {"Earning 2", 4, 1.5},     {"Axe bought", 5, 7.25},
        {"worker level 2", 6, 9}, {"worker level 3", 6, 9},  {"Knife on sale", 6, 9},
    };
    const auto milestones = ExtractMilestones(timeline, weapons);
    // Must stop the test on a mismatch, since the loop below indexes expected with the same i.
    ASSERT_EQ(milestones.size(), std::size(expected));
    for (size_t i = 0; i < milestones.size(); ++i) {
        EXPECT_EQ(milestones[i].name, expected[i].name) << i;
        EXPECT_EQ(milestones[i].time, expected[i].time) << expected[i].name;
        EXPECT_EQ(milestones[i].balance, expected[i].balance) << expected[i].name;
    }

    std::ostringstream csv;
    WriteMilestonesCsv(csv, milestones);
    // rfind with position 0 matches only at the very start, so this is a prefix check on the
    // header and the first two rows.
    EXPECT_EQ(csv.str().rfind("milestone,time_s,balance\nfirst Add,2,3.00\nworker level 1,3,40.00\n", 0), 0u)
        << csv.str();
}

TEST(MilestonesTest, WhatTheFirstRowShowsIsTheStartNotAMilestone) {
    Sample start;
    start.time = 1;
    // Two level 2 workers, a knife on sale and a raised Add price would all look like progress if
    // the first row were compared with a blank start.
    start.workers = {0, 0, 2, 0, 0, 0, 0, 0};
    start.weapons = "OOS";
    start.priceAdd = 40;
    Sample later = start;
    later.time = 2;
    EXPECT_TRUE(ExtractMilestones({start, later}, {"BaseballBit", "Axe", "Knife"}).empty());
    EXPECT_TRUE(ExtractMilestones({}, {}).empty());
}

TEST(MilestonesTest, TimelineCsvRoundTripsAndRefusesBadRows) {
    std::istringstream in(kRecorded);
    std::vector<std::string> weapons;
    const auto timeline = ReadTimelineCsv(in, weapons);
    std::ostringstream out;
    WriteTimelineCsv(out, weapons, timeline);
    // The comparison is of the whole text, so the number formats (20.00 but 25) and the comment
    // line with the weapon names must survive too.
    EXPECT_EQ(out.str(), kRecorded);

    // The first row ends after three columns; the second has all seventeen, but its time is not a
    // number.
    for (const char* bad : {"1,2,3\n", "x,20.00,120.00,1,0,0,0,0,0,0,0,1.00,25,90,60,1,OLL\n"}) {
        std::istringstream row(bad);
        EXPECT_THROW(ReadTimelineCsv(row, weapons), std::runtime_error) << bad;
    }
}

TEST(MilestonesTest, IncomeCountsRisesOverTheLastMinute) {
    IncomeMeter meter;
    // 2 a second for the first 90 seconds, a purchase of 50 at second 30 that must not count.
    double balance = 0;
    meter.Frame(balance, 0);  // the balance the game loaded
    for (long long second = 0; second < 90; ++second) {
        for (int frame = 0; frame < 60; ++frame) {
            if (frame == 0) balance += 2;
            if (second == 30 && frame == 10) balance -= 50;
            meter.Frame(balance, second);
        }
        // Ten rises of 2 make 20 in ten seconds, and 20 * 60 / 10 = 120.
        if (second == 9) EXPECT_DOUBLE_EQ(meter.PerMinute(10), 120) << "scaled up in the first minute";
    }
    // The last minute covers seconds 30 to 89: 60 rises of 2 make 120. The purchase falls inside
    // it, so a plain difference of balances would give 70.
    EXPECT_DOUBLE_EQ(meter.PerMinute(90), 120);
    for (int frame = 0; frame < 60 * 60; ++frame) meter.Frame(balance, 90 + frame / 60);  // a quiet minute
    EXPECT_DOUBLE_EQ(meter.PerMinute(150), 0);
}

}  // namespace
}  // namespace app::simulate
