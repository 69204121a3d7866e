#include "engine/platform/AppLifecycle.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The integer stored under `key` as another process sees the file; nullopt while absent.
std::optional<int> OnDisk(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

class AppLifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ra-lifecycle-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        engine_.SetPrefs(Prefs::Open(dir_));
        Log::ClearLines();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / "prefs.db"; }
    AppLifecycle& lifecycle() { return engine_.Get<AppLifecycle>(); }

    fs::path dir_;
    Engine engine_;
};

// What a handler wrote between two frames is on disk once the pause returns, not before: a phone
// may end the app while it is in the background.
TEST_F(AppLifecycleTest, APauseWritesWhatChangedSinceTheLastFrameBeforeItReturns) {
    engine_.Frame(1.0f / 60);
    engine_.prefs().SetInt("MainTotalMoneyCount", 41);
    ASSERT_TRUE(engine_.prefs().HasPending());
    EXPECT_EQ(OnDisk(file(), "MainTotalMoneyCount"), std::nullopt);

    EXPECT_TRUE(lifecycle().Pause("minimised"));
    EXPECT_TRUE(lifecycle().paused());
    EXPECT_FALSE(engine_.prefs().HasPending());
    EXPECT_EQ(OnDisk(file(), "MainTotalMoneyCount"), 41);
    EXPECT_TRUE(Log::Contains("app paused (minimised)"));
}

// A focus loss followed by a minimise is one pause, but the second still writes what came between;
// a resume lets the next pause count again; a resume while running says nothing.
TEST_F(AppLifecycleTest, PausesCountOnceUntilResumedAndEachOneWrites) {
    lifecycle().Resume("focus gained");
    EXPECT_FALSE(Log::Contains("app resumed"));

    ASSERT_TRUE(lifecycle().Pause("focus lost"));
    engine_.prefs().SetInt("Level", 2);
    ASSERT_TRUE(lifecycle().Pause("minimised"));
    EXPECT_EQ(lifecycle().pauses(), 1u);
    EXPECT_EQ(OnDisk(file(), "Level"), 2);

    lifecycle().Resume("restored");
    EXPECT_FALSE(lifecycle().paused());
    EXPECT_TRUE(Log::Contains("app resumed (restored)"));
    engine_.prefs().SetInt("Level", 3);
    ASSERT_TRUE(lifecycle().Pause("focus lost"));
    EXPECT_EQ(lifecycle().pauses(), 2u);
    EXPECT_EQ(OnDisk(file(), "Level"), 3);
}

}  // namespace
}  // namespace engine
