// The store on a small or full disk, on a tmpfs the test mounts (skipped where it cannot mount).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/Mounts.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs the preference store on a tmpfs of one or two megabytes and checks what it saves, reports
// and keeps in memory as space runs out and returns. A test mounts its disk, opens a store under
// disk/save, plays numbered frames and commits them; a filler file takes the free space, and
// deleting it gives the room back. The frame number determines every played value, so that number
// alone is enough to check a store or its reopened copy. The process-wide log lines are cleared
// before each test, so the counts start from zero.
class TightDiskPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Test name and process id keep parallel runs out of each other's mounts.
        dir_ = fs::path(::testing::TempDir()) /
               ("prefs-disk-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        Log::ClearLines();
    }
    void TearDown() override {
        // Unmounting comes first, because a directory that is still a mount point cannot be
        // removed. The stores are locals of the test bodies, so they are closed by now.
        mount_.Unmount();
        fs::remove_all(dir_);
    }
    // A disk of `bytes` at dir_/disk; empty when it cannot be made.
    fs::path Disk(std::size_t bytes) {
        if (const std::string why = mount_.Tmpfs(dir_ / "disk", bytes); !why.empty()) {
            why_ = why;
            return {};
        }
        return dir_ / "disk";
    }
    // Writes a file until the disk refuses another byte.
    static void FillUp(const fs::path& file) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed assertion here returns from this helper only; the calling test carries on.
        ASSERT_GE(fd, 0);
        const std::vector<char> block(64 * 1024, 'f');
        // A short write counts as progress and repeats the same size; a refused one halves it,
        // from 65536 down to 1. The loop ends at 0, once even a single byte is refused.
        for (std::size_t size = block.size(); size > 0;)
            if (::write(fd, block.data(), size) <= 0) size /= 2;
        ::close(fd);
    }
    static int Lines(Log::Level level, std::string_view text) {
        const auto& lines = Log::Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Log::Line& l) {
            return l.level == level && l.text.find(text) != std::string::npos;
        }));
    }
    // One frame of play: the balance, a slot and a longer text all change.
    static void Play(Prefs& prefs, int frame) {
        // Frames stay far below 2^24, so the float holds them exactly and ExpectPlayed can compare
        // with plain equality.
        prefs.SetFloat("MainTotalMoney", static_cast<float>(frame));
        prefs.SetString("MainTotalMoneyExact", std::to_string(frame));
        prefs.SetInt("UpperLeftPoint", frame % 8);
        prefs.SetString("Data", std::string(300, static_cast<char>('a' + frame % 26)));
    }
    static void ExpectPlayed(const Prefs& prefs, int frame) {
        // The fallbacks (-1 and the empty text) are values Play does not write for these frames,
        // so a missing key fails instead of passing as a default.
        EXPECT_EQ(prefs.GetFloat("MainTotalMoney", -1), static_cast<float>(frame));
        EXPECT_EQ(prefs.GetString("MainTotalMoneyExact", ""), std::to_string(frame));
        EXPECT_EQ(prefs.GetInt("UpperLeftPoint", -1), frame % 8);
        EXPECT_EQ(prefs.GetString("Data", ""), std::string(300, static_cast<char>('a' + frame % 26)));
    }

    fs::path dir_;
    test::Mount mount_;
    std::string why_;
};

// A macro because GTEST_SKIP returns from the function it stands in: it has to expand in the test
// body, where it also declares `disk`.
#define RA_DISK_OR_SKIP(disk, bytes)   \
    const fs::path disk = Disk(bytes); \
    if (disk.empty()) GTEST_SKIP() << why_ << "; needs root to mount a small disk"

TEST_F(TightDiskPrefsTest, ALongRunOnTwoMegabytesKeepsSavingAndTheLogStaysSmall) {
    RA_DISK_OR_SKIP(disk, 2 << 20);
    constexpr int kFrames = 6000;
    {
        auto prefs = Prefs::Open(disk / "save");
        ASSERT_TRUE(prefs->IsPersistent());
        int failed = 0;
        std::uintmax_t largestLog = 0;
        // Data alone adds up to 6000 × 300 = 1,800,000 bytes, so a log that kept each frame's text
        // would break the 1,048,576 limit below.
        for (int frame = 1; frame <= kFrames; ++frame) {
            Play(*prefs, frame);
            if (!prefs->Commit()) ++failed;
            std::error_code ec;
            // On failure this overload returns the largest uintmax_t instead of throwing, so a log
            // missing after a commit also fails the size check.
            largestLog = std::max(largestLog, fs::file_size(disk / "save" / "prefs.db-wal", ec));
        }
        EXPECT_EQ(failed, 0);
        EXPECT_LE(largestLog, 1u << 20) << "the log is bounded well below the disk";
    }
    // The store was closed by the block above, so errors logged while closing count too.
    EXPECT_EQ(Lines(Log::Level::Error, "prefs:"), 0);
    auto again = Prefs::Open(disk / "save");
    ExpectPlayed(*again, kFrames);
}

TEST_F(TightDiskPrefsTest, OnAFullDiskTheSpaceOfTheLogKeepsTheGameSaving) {
    RA_DISK_OR_SKIP(disk, 1 << 20);
    auto prefs = Prefs::Open(disk / "save");
    Play(*prefs, 1);
    ASSERT_TRUE(prefs->Commit());
    // Filled only after the first commit, when the store's files already hold their space.
    FillUp(disk / "filler");
    int failed = 0;
    for (int frame = 2; frame <= 300; ++frame) {
        Play(*prefs, frame);
        if (!prefs->Commit()) ++failed;
    }
    EXPECT_EQ(failed, 0) << "each frame fits where the log was";
    EXPECT_EQ(Lines(Log::Level::Error, "prefs:"), 0);
    // Closed while the disk is still full; the filler goes only afterwards.
    prefs.reset();
    fs::remove(disk / "filler");
    ExpectPlayed(*Prefs::Open(disk / "save"), 300);
}

// A frame too big for the space the log gives back: the disk is really full.
void PlayBig(Prefs& prefs, int frame) {
    // 204,800 bytes, about a fifth of the one-megabyte disk, with a new letter each frame so the
    // value really changes.
    prefs.SetString("Big", std::string(200 * 1024, static_cast<char>('A' + frame % 26)));
}

TEST_F(TightDiskPrefsTest, ADiskThatFillsUpIsSaidOnceAndEverythingIsSavedWhenRoomReturns) {
    RA_DISK_OR_SKIP(disk, 1 << 20);
    auto prefs = Prefs::Open(disk / "save");
    Play(*prefs, 1);
    ASSERT_TRUE(prefs->Commit());
    EXPECT_FALSE(prefs->NotSaved());
    const auto filled = std::chrono::system_clock::now();
    FillUp(disk / "filler");

    for (int frame = 2; frame <= 60; ++frame) {
        Play(*prefs, frame);
        PlayBig(*prefs, frame);
        EXPECT_FALSE(prefs->Commit()) << frame;
        ExpectPlayed(*prefs, frame);  // the game plays on from memory
    }
    EXPECT_EQ(Lines(Log::Level::Error, "prefs: the disk is full: cannot save to " +
                                           (disk / "save" / "prefs.db").string() + " (and its log " +
                                           (disk / "save" / "prefs.db-wal").string() + ")"),
              1)
        << "said once, naming both files";
    // The exact message was counted once above; a total of one shows that the 59 refused commits
    // logged no other error.
    EXPECT_EQ(Lines(Log::Level::Error, "prefs:"), 1);
    EXPECT_TRUE(prefs->HasPending());
    // What the file lacks, for the line at exit.
    const auto unsaved = prefs->NotSaved();
    ASSERT_TRUE(unsaved);
    // Sorted, each key once however often it was set. Frame 60 differs from saved frame 1 in every
    // key: the slot is 4 against 1, the letter 'i' against 'b'.
    EXPECT_EQ(unsaved->keys, (std::vector<std::string>{"Big", "Data", "MainTotalMoney", "MainTotalMoneyExact",
                                                       "UpperLeftPoint"}));
    EXPECT_FALSE(unsaved->wipe);
    // The second of slack admits a time cut to whole seconds.
    EXPECT_GE(unsaved->since, filled - std::chrono::seconds(1));
    EXPECT_LE(unsaved->since, std::chrono::system_clock::now());

    fs::remove(disk / "filler");
    // Nothing is set after the refusals, so this commit has to write the changes still pending.
    EXPECT_TRUE(prefs->Commit()) << "saved as soon as there is room";
    EXPECT_FALSE(prefs->HasPending());
    EXPECT_FALSE(prefs->NotSaved());
    EXPECT_EQ(Lines(Log::Level::Info, "saved to"), 1);
    prefs.reset();
    auto again = Prefs::Open(disk / "save");
    ExpectPlayed(*again, 60);
    EXPECT_EQ(again->GetString("Big", ""), std::string(200 * 1024, static_cast<char>('A' + 60 % 26)));
}

TEST_F(TightDiskPrefsTest, CommitsOnAFullDiskNeverDamageWhatWasSaved) {
    RA_DISK_OR_SKIP(disk, 1 << 20);
    {
        auto prefs = Prefs::Open(disk / "save");
        Play(*prefs, 7);
        ASSERT_TRUE(prefs->Commit());
        FillUp(disk / "filler");
        for (int frame = 8; frame < 40; ++frame) {
            Play(*prefs, frame);
            PlayBig(*prefs, frame);
            EXPECT_FALSE(prefs->Commit());
        }
        prefs->DeleteAll();  // even a wipe that cannot be written leaves the save as it was
        PlayBig(*prefs, 41);
        EXPECT_FALSE(prefs->Commit());
    }  // and the exit commit, refused too
    fs::remove(disk / "filler");
    // Leaves only what the reopening logs to be counted.
    Log::ClearLines();
    auto again = Prefs::Open(disk / "save");
    EXPECT_EQ(Lines(Log::Level::Warning, "damaged"), 0);
    ExpectPlayed(*again, 7);
    // Big was part of refused commits only, so finding it would mean one was partly written.
    EXPECT_FALSE(again->HasKey("Big"));
}

TEST_F(TightDiskPrefsTest, ASaveOpenedOnAFullDiskIsPlayedAndWrittenWhenRoomReturns) {
    RA_DISK_OR_SKIP(disk, 1 << 20);
    {
        auto prefs = Prefs::Open(disk / "save");
        Play(*prefs, 5);
        // No commit follows: closing the store at the end of the block has to save this.
        prefs->SetInt("OnlyBefore", 1);
    }
    FillUp(disk / "filler");

    auto prefs = Prefs::Open(disk / "save");
    ExpectPlayed(*prefs, 5);  // the save, not a fresh game
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_EQ(Lines(Log::Level::Error,
                    "prefs: cannot open " + (disk / "save" / "prefs.db").string() + " for writing"),
              1);
    EXPECT_FALSE(prefs->NotSaved()) << "the file holds what was loaded";
    Play(*prefs, 6);
    prefs->Submit();
    EXPECT_FALSE(prefs->Commit()) << "nothing could be written yet";
    const auto unsaved = prefs->NotSaved();
    ASSERT_TRUE(unsaved);
    // OnlyBefore is absent because it was loaded and not changed since.
    EXPECT_EQ(unsaved->keys,
              (std::vector<std::string>{"Data", "MainTotalMoney", "MainTotalMoneyExact", "UpperLeftPoint"}))
        << "what changed since it was loaded";

    fs::remove(disk / "filler");
    Play(*prefs, 7);
    // The same store object turns persistent here, without being reopened.
    EXPECT_TRUE(prefs->Commit());
    EXPECT_TRUE(prefs->IsPersistent());
    EXPECT_EQ(Lines(Log::Level::Info, "saved to"), 1);
    EXPECT_FALSE(prefs->NotSaved());
    prefs.reset();
    auto again = Prefs::Open(disk / "save");
    ExpectPlayed(*again, 7);
    EXPECT_EQ(again->GetInt("OnlyBefore", -1), 1) << "what was loaded is written back too";
}

}  // namespace
}  // namespace engine
