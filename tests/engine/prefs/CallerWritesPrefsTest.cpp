// The store where the caller's thread writes (the web, which has no threads), and the word it gives
// after each write, on which the web keeps the save folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int ThreadsOfThisProcess() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

class CallerWritesPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(::testing::TempDir()) /
               (std::string("prefs-caller-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // What another process reading the file would find now; a plain read-only look, so it leaves the
    // file as it was.
    int OnDisk(const char* key) const {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        int value = -1;
        if (sqlite3_open_v2((dir_ / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    }

    fs::path dir_;
};

TEST_F(CallerWritesPrefsTest, SubmitWritesAtMostOnceAnIntervalAndCommitAlways) {
    const int threadsBefore = ThreadsOfThisProcess();
    auto prefs = Prefs::Open(dir_, Prefs::Writer::Caller, std::chrono::hours(1));
    ASSERT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
    int written = 0;
    std::thread::id writtenOn;
    prefs->SetOnWritten([&] {
        ++written;
        writtenOn = std::this_thread::get_id();
    });

    prefs->Submit();  // nothing changed: nothing written, nothing said
    EXPECT_EQ(written, 0);

    prefs->SetInt("a", 1);
    prefs->Submit();  // the first change goes at once
    EXPECT_EQ(written, 1);
    EXPECT_EQ(writtenOn, std::this_thread::get_id());
    EXPECT_EQ(OnDisk("a"), 1);

    prefs->SetInt("a", 2);
    prefs->Submit();  // within the interval: kept in memory
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(prefs->HasPending());
    EXPECT_EQ(OnDisk("a"), 1);

    EXPECT_TRUE(prefs->Commit());
    EXPECT_EQ(written, 2);
    EXPECT_FALSE(prefs->HasPending());
    EXPECT_EQ(OnDisk("a"), 2);
    EXPECT_TRUE(prefs->Commit());  // nothing pending: no write, no word
    EXPECT_EQ(written, 2);
}

// The web copies the folder after every write: what it finds then is the save alone, a small file.
TEST_F(CallerWritesPrefsTest, EverySubmitPastTheIntervalWritesWhatChangedAndLeavesTheFileAlone) {
    auto prefs = Prefs::Open(dir_, Prefs::Writer::Caller, 0ms);
    int written = 0;
    prefs->SetOnWritten([&] {
        ++written;
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir_)) files.push_back(entry.path().filename());
        EXPECT_EQ(files, std::vector<std::string>{"prefs.db"});
    });
    for (int frame = 0; frame < 200; ++frame) {
        prefs->SetInt("frame", frame);
        prefs->SetString("Data", std::string(300, char('a' + frame % 26)));
        prefs->Submit();
        EXPECT_EQ(OnDisk("frame"), frame);
    }
    EXPECT_EQ(written, 200);
    EXPECT_LE(fs::file_size(dir_ / "prefs.db"), 8u * 1024);
    prefs->DeleteAll();
    prefs->SetInt("kept", 1);
    prefs->Submit();
    EXPECT_EQ(OnDisk("frame"), -1);
    EXPECT_EQ(OnDisk("kept"), 1);
}

TEST_F(CallerWritesPrefsTest, AFailedWriteStaysPendingSaysNothingWrittenAndIsRetried) {
    auto prefs = Prefs::Open(dir_, Prefs::Writer::Caller, 0ms);
    int written = 0;
    prefs->SetOnWritten([&] { ++written; });
    prefs->SetInt("a", 1);
    ASSERT_TRUE(prefs->Commit());

    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "prefs.db").c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->SetInt("a", 2);
    EXPECT_FALSE(prefs->Commit());
    prefs->Submit();
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(prefs->HasPending());

    sqlite3_close(blocker);
    prefs->Submit();  // the retry needs no new change
    EXPECT_EQ(written, 2);
    EXPECT_FALSE(prefs->HasPending());
    EXPECT_EQ(OnDisk("a"), 2);
}

// The writer threads give the same word, on the thread that submits.
TEST_F(CallerWritesPrefsTest, TheWriterThreadsSayWrittenOnTheCallersThreadToo) {
    auto prefs = Prefs::Open(dir_, Prefs::Writer::Threads);
    int written = 0;
    bool onCaller = true;
    const std::thread::id caller = std::this_thread::get_id();
    prefs->SetOnWritten([&] {
        ++written;
        onCaller = onCaller && std::this_thread::get_id() == caller;
    });
    prefs->SetInt("a", 1);
    ASSERT_TRUE(prefs->Commit());
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(onCaller);
    EXPECT_EQ(OnDisk("a"), 1);
}

}  // namespace
}  // namespace engine
