/*
 * Checks how a range to search, written as target=low..high, is read, and what At gives back for a
 * proposed number. One test compares the bounds, the integer flag and the override text built at
 * the low end; the other expects an OverrideError whose message names what is wrong with the text.
 */
#include "app/simulate/TuneParam.h"

#include <gtest/gtest.h>

namespace app::simulate {
namespace {

TEST(TuneParamTest, ReadsTheTargetAndItsRange) {
    const struct {
        const char* text;
        double low, high;
        bool integer;
        // The override text that At must build for the low bound. Its number is written anew from
        // the value, not copied from the input: 1e-3 comes back as 0.001.
        const char* atLow;
    } cases[] = {
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=1.05..1.6", 1.05, 1.6, false,
         "UI/UpgradePanel:UpgradePanel.AddPeopleratio=1.05"},
        {"UI/UpgradePanel:UpgradePanel.maxaddPeopleLeve1=5..40", 5, 40, true,
         "UI/UpgradePanel:UpgradePanel.maxaddPeopleLeve1=5"},
        // One end written as a float makes the whole range a float one.
        {"UI/UpgradePanel:UpgradePanel.EarningNowMoney=40..80.0", 40, 80, false,
         "UI/UpgradePanel:UpgradePanel.EarningNowMoney=40"},
        {"A:B.c=-2..-2", -2, -2, true, "A:B.c=-2"},
        {"A:B.c=1e-3..2e1", 0.001, 20, false, "A:B.c=0.001"},
    };
    for (const auto& c : cases) {
        const TuneParam param = ParseTuneParam(c.text);
        // Exact comparison of doubles works here because both sides are read from decimals of
        // equal value, such as 1e-3 and 0.001, which give the same nearest double.
        EXPECT_EQ(param.low, c.low) << c.text;
        EXPECT_EQ(param.high, c.high) << c.text;
        EXPECT_EQ(param.integer, c.integer) << c.text;
        EXPECT_EQ(param.At(param.low).text, c.atLow) << c.text;
    }
    // An integer field is set to a whole number, whatever the search proposed.
    EXPECT_EQ(ParseTuneParam("A:B.c=1..9").At(4.6).value, 5);
}

TEST(TuneParamTest, RefusesWhatIsNotARange) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio", "no '='"},
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=1.3", "no range"},
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=1.6..1.05", "wrong way round"},
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=a..2", "must be numbers"},
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=1..", "must be numbers"},
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=1..inf", "must be numbers"},
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=1..1e999", "must be numbers"},
        {"UpgradePanel.AddPeopleratio=1..2", "no object path"},
        {"UI/UpgradePanel:AddPeopleratio=1..2", "no <Component>.<field>"},
    };
    // ADD_FAILURE records a failure without leaving the loop, so one range wrongly taken doesn't
    // hide the cases after it.
    for (const auto& c : cases) {
        try {
            ParseTuneParam(c.text);
            ADD_FAILURE() << c.text << " was taken";
        } catch (const OverrideError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace app::simulate
