/*
 * Checks how analytics events are recorded, and the form and uniqueness of generated GUIDs. Events
 * go from Analytics to a JSON-lines sink and also into a list in memory. The file keeps lines from
 * earlier runs, while the list holds this run's events even when the file can't be written. The
 * sink is set before Initialize because Initialize emits an event of its own, which has to reach
 * the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Guid.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty list, while a half-written line makes parse throw and so fails the
// test.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Log lines are static state, so ones left by an earlier test could upset the count of
        // analytics messages.
        Log::ClearLines();
        dir_ = fs::temp_directory_path() / ("ra-analytics-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesAndReadableAtOnce) {
    const fs::path file = dir_ / Analytics::kFileName;
    {
        std::ofstream earlier(file);
        earlier << R"({"event":"initialize","frame":0})" << '\n';  // a previous run's line stays
    }
    Engine engine;
    Analytics& analytics = engine.Get<Analytics>();
    analytics.SetSink(std::make_unique<JsonLinesAnalyticsSink>(file));
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "Arena", "None");
    // Flushed per event: another reader sees both lines before anything is closed.
    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["event"], "initialize");
    EXPECT_EQ(lines[2]["event"], "progression");
    EXPECT_EQ(lines[2]["status"], "start");
    EXPECT_EQ(lines[2]["progression"], (nlohmann::json{"Arena", "None"}));
    // No score was passed, so the key is absent rather than written as zero.
    EXPECT_FALSE(lines[2].contains("score"));

    analytics.ProgressionEvent(ProgressionStatus::Complete, "Arena", "None", "", 200);
    lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3]["score"], 200);
    // The file now has four lines but the list three: the earlier run's line is not loaded into
    // it.
    EXPECT_EQ(analytics.events().size(), 3u) << "the run's own events, for the dump";
}

TEST_F(AnalyticsTest, AFailingFileIsLoggedOnceAndTheEventsAreStillKept) {
    Engine engine;
    Analytics& analytics = engine.Get<Analytics>();
    // A folder where the file should be: it can never be opened for writing.
    const fs::path blocked = dir_ / Analytics::kFileName;
    fs::create_directories(blocked);
    analytics.SetSink(std::make_unique<JsonLinesAnalyticsSink>(blocked));
    analytics.Initialize();
    for (int i = 0; i < 5; ++i) analytics.ProgressionEvent(ProgressionStatus::Start, "Arena");
    engine.Frame(1.0f / 60);  // the game goes on

    int logged = 0;
    // Each matching line adds 1, so logging every failed event would push the total past 1.
    for (const auto& line : Log::Lines()) logged += line.text.find("analytics:") != std::string::npos;
    EXPECT_EQ(logged, 1);
    // One event from Initialize plus five from the loop.
    EXPECT_EQ(analytics.events().size(), 6u);
}

TEST(GuidTest, StandardFormAndNeverTheSameTwice) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string guid = NewGuid();
        ASSERT_EQ(guid.size(), 36u) << guid;
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at these indexes; the size assertion
        // above keeps the indexing in range.
        for (int dash : {8, 13, 18, 23}) EXPECT_EQ(guid[dash], '-') << guid;
        EXPECT_EQ(guid[14], '4') << "version 4: " << guid;
        EXPECT_EQ(guid.find_first_not_of("0123456789abcdef-"), std::string::npos) << guid;
        seen.insert(guid);
    }
    // The set drops repeats, so a single duplicate would leave 199.
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace engine
