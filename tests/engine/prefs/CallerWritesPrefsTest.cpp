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

    // What another process reading the file would find now.
    int OnDisk(const char* key) const { return Prefs::Open(dir_)->GetInt(key, -1); }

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

TEST_F(CallerWritesPrefsTest, EverySubmitPastTheIntervalWritesWhatChanged) {
    auto prefs = Prefs::Open(dir_, Prefs::Writer::Caller, 0ms);
    int written = 0;
    prefs->SetOnWritten([&] { ++written; });
    for (int frame = 0; frame < 5; ++frame) {
        prefs->SetInt("frame", frame);
        prefs->Submit();
        EXPECT_EQ(OnDisk("frame"), frame);
    }
    EXPECT_EQ(written, 5);
    prefs->DeleteAll();
    prefs->SetInt("kept", 1);
    prefs->Submit();
    auto other = Prefs::Open(dir_);
    EXPECT_FALSE(other->HasKey("frame"));
    EXPECT_EQ(other->GetInt("kept", 0), 1);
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
