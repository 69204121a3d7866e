/*
 * Checks the sentence NotSavedLine builds from a preference store, a list of unsaved keys, a wipe
 * flag and a start time. The unsaved state is filled in by hand, so no write has to fail; the
 * in-memory store only supplies the balance. The parts come in a fixed order: wipe, balance, then
 * a count of the rest.
 */
#include "app/SaveAtExit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// 2024-03-01 12:30:05 UTC.
constexpr std::chrono::system_clock::time_point kSince{std::chrono::seconds(1709296205)};

TEST(SaveAtExitTest, TheLineSaysSinceWhenAndWhatTheFileLacksTheBalanceFirst) {
    struct Case {
        std::vector<std::string> keys;
        bool wipe;
        const char* says;  // after "since ...: "
    };
    // Both balance keys together make one balance, so four keys leave "2 other values".
    // TinyTotalMoney is not the balance of "Main" and counts as an ordinary value, giving 3 in its
    // row.
    const Case cases[] = {
        {{"Axe", "MainTotalMoney", "MainTotalMoneyExact", "UpperLeftPoint"},
         false,
         "the balance of 319,424.97 and 2 other values are not saved"},
        {{"MainTotalMoney", "MainTotalMoneyExact", "Nowbuttton"},
         false,
         "the balance of 319,424.97 and 1 other value are not saved"},
        {{"MainTotalMoneyExact"}, false, "the balance of 319,424.97 is not saved"},
        {{"Nowbuttton"}, false, "1 value is not saved"},
        {{"Nowbuttton", "sound", "TinyTotalMoney"}, false, "3 values are not saved"},
        {{"MainTotalMoney", "leveNo"},
         true,
         "the wipe of the save, the balance of 319,424.97 and 1 other value are not saved"},
        {{}, true, "the wipe of the save is not saved"},
    };
    auto prefs = engine::Prefs::InMemory();
    // The nearest float is 319424.96875; the string beside it holds the amount as written.
    prefs->SetFloat("MainTotalMoney", 319424.97f);
    prefs->SetString("MainTotalMoneyExact", "319424.97");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const engine::Prefs::Unsaved unsaved{c.keys, c.wipe, kSince};
        EXPECT_EQ(
            NotSavedLine(*prefs, unsaved, "Main"),
            std::string("prefs: the save could not be written since 2024-03-01 12:30:05 UTC: ") + c.says);
    }
    // An older save has the float alone.
    auto older = engine::Prefs::InMemory();
    older->SetFloat("MainTotalMoney", 120.5f);
    // With no exact string stored, the float supplies the amount, shown as 120.5 without a padding
    // zero.
    EXPECT_EQ(NotSavedLine(*older, {{"MainTotalMoney"}, false, kSince}, "Main"),
              "prefs: the save could not be written since 2024-03-01 12:30:05 UTC: the balance of 120.5 is "
              "not saved");
}

}  // namespace
}  // namespace app
