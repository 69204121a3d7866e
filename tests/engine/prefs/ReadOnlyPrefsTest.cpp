// A save on a read-only file system is loaded whole and played from, and nothing is written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/Mounts.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test writes a save through dir_/save and then opens the same folder through the read-only
// mount at dir_/view. Checks on files go to dir_/save, so they see the real files whatever the
// store believes.
class ReadOnlyPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("prefs-ro-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(getpid()));
        // A folder left by an earlier run with the same process id would otherwise be loaded as a
        // save.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "save");
        // The log is shared by the whole process, and the tests count its lines, so each must
        // start from an empty one.
        Log::ClearLines();
    }
    void TearDown() override {
        // The view lies inside dir_, so it must be unmounted first, or the removal would run into
        // the read-only mount and throw.
        mount_.Unmount();
        fs::remove_all(dir_);
    }
    // The save folder seen read-only; skips the test when that cannot be made.
    fs::path ReadOnly() {
        const fs::path view = dir_ / "view";
        // ReadOnlyView returns the reason it failed, or an empty string on success. A failure
        // becomes an empty path, which the macro below turns into a skip.
        if (const std::string why = mount_.ReadOnlyView(dir_ / "save", view); !why.empty()) {
            mount_.Unmount();
            return {};
        }
        return view;
    }
    static int Warnings(std::string_view text) {
        const auto& lines = Log::Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Log::Line& l) {
            return l.level == Log::Level::Warning && l.text.find(text) != std::string::npos;
        }));
    }
    static void Save(Prefs& prefs) {
        prefs.SetFloat("MainTotalMoney", 240);
        prefs.SetInt("UpperLeftPoint", 3);
        prefs.SetString("Nowbuttton", "Axe");
        ASSERT_TRUE(prefs.Commit());
    }
    // The defaults differ from the saved values, so a key that was not loaded fails here instead
    // of passing by chance.
    static void ExpectSaved(const Prefs& prefs) {
        EXPECT_EQ(prefs.GetFloat("MainTotalMoney", 0), 240.0f);
        EXPECT_EQ(prefs.GetInt("UpperLeftPoint", -1), 3);
        EXPECT_EQ(prefs.GetString("Nowbuttton", ""), "Axe");
    }

    fs::path dir_;
    test::Mount mount_;
};

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body; in a helper it would only leave the helper.
#define RA_READ_ONLY_OR_SKIP(view)    \
    const fs::path view = ReadOnly(); \
    if (view.empty()) GTEST_SKIP() << "cannot make a read-only mount here (needs root)"

TEST_F(ReadOnlyPrefsTest, ACleanSaveIsLoadedAndPlayedWithoutWriting) {
    // The opened store is a temporary that is destroyed at the semicolon, so it is already closed
    // when the next line looks for the log.
    Save(*Prefs::Open(dir_ / "save"));
    ASSERT_FALSE(fs::exists(dir_ / "save" / "prefs.db-wal")) << "a clean exit folds the log in";
    RA_READ_ONLY_OR_SKIP(view);
    const auto before = fs::last_write_time(dir_ / "save" / "prefs.db");

    auto prefs = Prefs::Open(view);
    EXPECT_TRUE(prefs->IsReadOnly());
    EXPECT_FALSE(prefs->IsPersistent());
    ExpectSaved(*prefs);
    EXPECT_EQ(Warnings("is read-only; playing from it without saving"), 1);
    prefs->SetFloat("MainTotalMoney", 300);
    EXPECT_EQ(prefs->GetFloat("MainTotalMoney", 0), 300.0f) << "play goes on in memory";
    prefs->Commit();
    // Closing comes before the checks, so that a write or log line made on exit is caught as well.
    prefs.reset();
    EXPECT_EQ(fs::last_write_time(dir_ / "save" / "prefs.db"), before);
    // The one line is the read-only warning counted above.
    EXPECT_EQ(Log::Lines().size(), 1u) << "no failed saves to report";
}

TEST_F(ReadOnlyPrefsTest, ASaveWithCommitsStillInItsLogIsLoadedWhole) {
    // A game killed before it could fold its log into the file leaves the last frames in the log only.
    const pid_t pid = fork();
    if (pid == 0) {
        auto prefs = Prefs::Open(dir_ / "save");
        prefs->SetInt("first", 1);
        prefs->Commit();
        Save(*prefs);
        _exit(0);  // no destructor: the log stays as a crash leaves it
    }
    int status = 0;
    // The child must be gone before the folder is opened again, and its exit status shows that it
    // got as far as _exit.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(dir_ / "save" / "prefs.db-wal"));
    RA_READ_ONLY_OR_SKIP(view);

    auto prefs = Prefs::Open(view);
    EXPECT_TRUE(prefs->IsReadOnly());
    ExpectSaved(*prefs);
    // This key came with the first commit and the others with the second, so both commits are read
    // back from the log.
    EXPECT_EQ(prefs->GetInt("first", -1), 1);
}

TEST_F(ReadOnlyPrefsTest, NoSaveOnAReadOnlyFolderIsAFreshGameInMemory) {
    RA_READ_ONLY_OR_SKIP(view);
    auto prefs = Prefs::Open(view);
    EXPECT_FALSE(prefs->IsPersistent());
    // No save was loaded here, so the store reports itself as neither persistent nor read-only.
    EXPECT_FALSE(prefs->IsReadOnly());
    EXPECT_TRUE(prefs->Entries().empty());
    EXPECT_TRUE(Log::Contains("running from defaults without saving"));
}

TEST_F(ReadOnlyPrefsTest, ADamagedReadOnlySaveIsLeftWhereItIs) {
    // The temporary stream is flushed and closed at the end of this statement, before the folder
    // is mounted read-only.
    std::ofstream(dir_ / "save" / "prefs.db", std::ios::binary) << "not a database at all";
    RA_READ_ONLY_OR_SKIP(view);
    auto prefs = Prefs::Open(view);
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_TRUE(prefs->Entries().empty());
    EXPECT_TRUE(Log::Contains("cannot be moved aside"));
    EXPECT_TRUE(fs::exists(dir_ / "save" / "prefs.db"));
}

}  // namespace
}  // namespace engine
