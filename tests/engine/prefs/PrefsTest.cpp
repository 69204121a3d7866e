/*
 * Tests a preferences store that keeps typed values in memory and saves them to an SQLite file
 * when committed or destroyed. The first group uses a store with no file. The second gives each
 * test its own folder, prepares or damages the file there, opens the store on it and checks the
 * values, the files left behind and the captured log. A raw SQLite connection stands in for
 * another program, both to inspect the file and to hold its write lock. Cases that may hang, be
 * killed or change process limits run in a forked child and report through an exit status or a
 * pipe.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Type = Prefs::Type;

// Matches one level exactly, so a message logged as an error is not counted when a test asks for
// warnings. The text may stand anywhere in the line.
int CountLines(Log::Level level, std::string_view text) {
    const auto& lines = Log::Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Log::Line& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    }));
}

// A plain second connection, to look at the file the way another process would.
class RawDb {
  public:
    // sqlite3_open also creates a missing file, which the cases that make another program's
    // database rely on.
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
    // Closing rolls back a transaction left open, so destroying a RawDb also releases a write lock
    // taken with BEGIN IMMEDIATE.
    ~RawDb() { sqlite3_close(db_); }
    // Runs every statement in a semicolon-separated string, stops at the first that fails and
    // returns its SQLite code.
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // Gives the first column of the first row. SQLite converts numbers to text, so a count is
    // compared with a string such as "11". A failed query or an empty result gives "".
    std::string Text(const char* sql) {
        std::string out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
        // own.
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Binary mode keeps the bytes exact for comparing a file before and after it is moved. A file that
// cannot be opened reads as "".
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed before the function returns and the store
// opened next sees the whole content.
void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs the body in a forked child and returns its exit status (or 128 + signal).
template <typename Body>
int RunInChild(Body body) {
    const pid_t pid = fork();
    // _exit skips the exit handlers and static destructors copied from the test process. Locals of
    // the body are still destroyed first, because the body returns normally.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives a value above 128: SIGALRM, 14 on Linux, becomes 142, which
    // cannot be mistaken for the small codes the bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives each test a folder of its own, named after suite, test and process id, so that parallel
// runs do not share a save.
class PrefsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("prefs-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(getpid());
        // Parameterized test names contain slashes, which would otherwise turn the name into
        // nested folders.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::path(::testing::TempDir()) / name;
        fs::remove_all(dir_);
        // The captured log belongs to the whole process, so lines from earlier tests must go
        // before a test counts its own.
        Log::ClearLines();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path File() const { return dir_ / "prefs.db"; }
    // Lists the stores that were moved aside. Their -wal and -shm companions are left out so that
    // one moved store counts once, and the result is sorted because directory order is
    // unspecified. The folder must exist, or the iterator throws.
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // SetUp removes this folder but does not create it: Open has to make it, and a test that
    // plants a file first creates it itself.
    fs::path dir_;
};

// ---- values in memory ----

TEST(PrefsTest, AbsentKeysReadTheCallersDefault) {
    auto prefs = Prefs::InMemory();
    EXPECT_EQ(prefs->GetInt("MainTotalMoney", -1), -1);
    EXPECT_EQ(prefs->GetFloat("MainTotalMoney", 2.5f), 2.5f);
    EXPECT_EQ(prefs->GetString("Nowbuttton", "BaseballBit"), "BaseballBit");
    EXPECT_FALSE(prefs->HasKey("MainTotalMoney"));
    // Reading an absent key must not store the default, or a mere look would leave something to
    // save.
    EXPECT_FALSE(prefs->HasPending());
    EXPECT_FALSE(prefs->IsPersistent());
}

// Values are not converted between types: with 7.5f stored, GetInt returns the caller's -1 and not
// 7. The same key is written as several types in turn, and a single entry must remain.
TEST(PrefsTest, AKeyReadsAsAbsentForAnyOtherType) {
    struct Case {
        Type stored;
        bool readsInt, readsFloat, readsString;
    };
    const Case cases[] = {
        {Type::Int, true, false, false},
        {Type::Float, false, true, false},
        {Type::String, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        auto prefs = Prefs::InMemory();
        // Start from another type, so the last write also proves that a key holds only one type.
        prefs->SetString("k", "old");
        prefs->SetInt("k", 11);
        switch (c.stored) {
            case Type::Int:
                prefs->SetInt("k", 7);
                break;
            case Type::Float:
                prefs->SetFloat("k", 7.5f);
                break;
            case Type::String:
                prefs->SetString("k", "seven");
                break;
        }
        EXPECT_TRUE(prefs->HasKey("k"));
        EXPECT_EQ(prefs->GetInt("k", -1), c.readsInt ? 7 : -1);
        EXPECT_EQ(prefs->GetFloat("k", -1.0f), c.readsFloat ? 7.5f : -1.0f);
        EXPECT_EQ(prefs->GetString("k", "none"), c.readsString ? "seven" : "none");
        const auto entries = prefs->Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, c.stored);
    }
}

TEST(PrefsTest, DeleteAllClearsEveryKey) {
    auto prefs = Prefs::InMemory();
    prefs->SetInt("sound", 0);
    prefs->SetFloat("MoneyRatio", 1.2f);
    prefs->SetString("Data", "{}");
    EXPECT_TRUE(prefs->HasKey("sound"));
    prefs->DeleteAll();
    EXPECT_FALSE(prefs->HasKey("sound"));
    EXPECT_FALSE(prefs->HasKey("MoneyRatio"));
    EXPECT_EQ(prefs->GetString("Data", "none"), "none");
    EXPECT_TRUE(prefs->Entries().empty());
    // Emptying the store is itself a change to save, even though no entry is left to write.
    EXPECT_TRUE(prefs->HasPending());
    EXPECT_TRUE(prefs->Commit());
    EXPECT_FALSE(prefs->HasPending());
}

// The keys go in as b, c, a, so an order that merely followed insertion would fail.
TEST(PrefsTest, EntriesAreSortedByKeyWithTheirTypes) {
    auto prefs = Prefs::InMemory();
    prefs->SetString("b", "x");
    prefs->SetFloat("c", 0.5f);
    prefs->SetInt("a", 3);
    const auto entries = prefs->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type, Type::Int);
    EXPECT_EQ(entries[0].i, 3);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].type, Type::String);
    EXPECT_EQ(entries[1].s, "x");
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].type, Type::Float);
    EXPECT_EQ(entries[2].f, 0.5f);
}

TEST(PrefsTest, WritingTheStoredValueAgainLeavesNothingPending) {
    auto prefs = Prefs::InMemory();
    prefs->SetInt("i", 0);  // a new key is pending even when it holds the default-looking 0
    prefs->SetFloat("f", 0.0f);
    prefs->SetString("s", "");
    EXPECT_TRUE(prefs->HasPending());
    ASSERT_TRUE(prefs->Commit());
    prefs->SetInt("i", 0);
    prefs->SetFloat("f", 0.0f);
    prefs->SetString("s", "");
    EXPECT_FALSE(prefs->HasPending());
    prefs->SetFloat("f", -0.0f);  // another value, though it compares equal
    EXPECT_TRUE(prefs->HasPending());
}

// ---- on disk ----

TEST_F(PrefsFileTest, ValuesSurviveReopenExactly) {
    // Quotes and SQL inside a key must come back as plain data, and must not end the statement
    // that stores them.
    const std::string awkwardKey = "it's \"quoted\"; DROP TABLE prefs; --";
    // The explicit length of 3 keeps the zero byte and the b after it; without it the string would
    // stop after "a".
    const std::string withNul("a\0b", 3);
    // These are edge values for a round trip. The last literal is 2^24 + 1, which a float cannot
    // hold, so it is already 16777216 before it is stored, and that is the value expected back.
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            16777217.0f};
    {
        auto prefs = Prefs::Open(dir_);
        ASSERT_TRUE(prefs->IsPersistent());
        EXPECT_EQ(prefs->File(), File());
        prefs->SetInt("min", INT_MIN);
        prefs->SetInt("max", INT_MAX);
        for (std::size_t i = 0; i < std::size(floats); ++i)
            prefs->SetFloat("f" + std::to_string(i), floats[i]);
        // NaN is kept out of the array because it compares unequal even to itself; it is checked
        // with isnan after the reopen.
        prefs->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs->SetString("empty", "");
        prefs->SetString("nul", withNul);
        prefs->SetString("utf8", "Grüße 🪓");
        prefs->SetInt(awkwardKey, 5);
        prefs->SetString("", "empty key");
        ASSERT_TRUE(prefs->Commit());
    }
    auto prefs = Prefs::Open(dir_);
    EXPECT_EQ(prefs->GetInt("min", 0), INT_MIN);
    EXPECT_EQ(prefs->GetInt("max", 0), INT_MAX);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float back = prefs->GetFloat("f" + std::to_string(i), 1.0f);
        // -0.0f equals 0.0f, so the comparison below would miss a lost sign. The default of 1.0f
        // is not among the stored values, so a missing key shows up too.
        EXPECT_EQ(std::signbit(back), std::signbit(floats[i])) << i;
        EXPECT_EQ(back, floats[i]) << i;
    }
    EXPECT_TRUE(std::isnan(prefs->GetFloat("nan", 1.0f)));
    EXPECT_TRUE(prefs->HasKey("empty"));
    EXPECT_EQ(prefs->GetString("empty", "x"), "");
    EXPECT_EQ(prefs->GetString("nul", ""), withNul);
    EXPECT_EQ(prefs->GetString("utf8", ""), "Grüße 🪓");
    EXPECT_EQ(prefs->GetInt(awkwardKey, 0), 5);
    EXPECT_EQ(prefs->GetString("", ""), "empty key");
    EXPECT_EQ(prefs->GetString("min", "absent"), "absent");  // the type survives too
    EXPECT_EQ(CountLines(Log::Level::Warning, "prefs"), 0);
    EXPECT_EQ(CountLines(Log::Level::Error, "prefs"), 0);
}

TEST_F(PrefsFileTest, WritesReachTheDiskOnlyAtCommit) {
    auto prefs = Prefs::Open(dir_);
    // Repeated writes to one key leave a single row with the last value, 499. With the ten slots
    // that makes the 11 rows counted at the end.
    for (int i = 0; i < 500; ++i) prefs->SetFloat("MainTotalMoney", static_cast<float>(i));
    for (int i = 0; i < 10; ++i) prefs->SetInt("slot" + std::to_string(i), i);
    EXPECT_TRUE(prefs->HasPending());
    // A separate store reads the file while the first still holds its changes in memory. It is a
    // temporary, gone again before the commit.
    EXPECT_FALSE(Prefs::Open(dir_)->HasKey("MainTotalMoney"));

    ASSERT_TRUE(prefs->Commit());
    EXPECT_FALSE(prefs->HasPending());
    {
        auto other = Prefs::Open(dir_);
        EXPECT_EQ(other->GetFloat("MainTotalMoney", -1.0f), 499.0f);
        EXPECT_EQ(other->GetInt("slot9", -1), 9);
    }
    RawDb raw(File());
    // The journal mode is recorded in the file itself, so a fresh connection reports what the
    // store chose.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), "11");
}

TEST_F(PrefsFileTest, DestructorCommits) {
    // The temporary store is destroyed at the semicolon, so its destructor has to save before the
    // next line reopens the file.
    Prefs::Open(dir_)->SetString("Nowbuttton", "Axe");
    EXPECT_EQ(Prefs::Open(dir_)->GetString("Nowbuttton", ""), "Axe");
}

TEST_F(PrefsFileTest, DeleteAllReachesTheDisk) {
    {
        auto prefs = Prefs::Open(dir_);
        prefs->SetInt("sound", 0);
        prefs->SetInt("vibrator", 0);
        ASSERT_TRUE(prefs->Commit());
        // The deletion and the new key go out in one commit, and the order matters: clearing the
        // table after writing the key would lose leveNo as well.
        prefs->DeleteAll();
        prefs->SetInt("leveNo", 1);
        ASSERT_TRUE(prefs->Commit());
    }
    auto prefs = Prefs::Open(dir_);
    const auto entries = prefs->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "leveNo");
}

// A second writer holding the file shows both the quiet empty commit and the retry after a failure.
TEST_F(PrefsFileTest, FailedCommitKeepsValuesPendingAndRetries) {
    auto prefs = Prefs::Open(dir_);
    prefs->SetInt("a", 1);
    ASSERT_TRUE(prefs->Commit());

    auto blocker = std::make_unique<RawDb>(File());
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything, so another
    // connection can read but not write.
    ASSERT_EQ(blocker->Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_TRUE(prefs->Commit());  // nothing pending: the file is not even asked
    EXPECT_EQ(CountLines(Log::Level::Error, "prefs"), 0);

    prefs->SetInt("a", 2);
    EXPECT_FALSE(prefs->Commit());
    // The second failure must be as firm as the first but add no second log line, so a game that
    // commits again and again does not flood the log.
    EXPECT_FALSE(prefs->Commit());
    EXPECT_EQ(CountLines(Log::Level::Error, "cannot save"), 1);
    EXPECT_TRUE(prefs->HasPending());
    EXPECT_EQ(prefs->GetInt("a", 0), 2);

    // Destroying the connection frees the lock. The next commit then succeeds with no new change,
    // which shows the values had stayed pending.
    blocker.reset();
    EXPECT_TRUE(prefs->Commit());
    EXPECT_FALSE(prefs->HasPending());
    EXPECT_EQ(Prefs::Open(dir_)->GetInt("a", 0), 2);
}

TEST_F(PrefsFileTest, DiskRefusingWritesKeepsValuesPending) {
    // The file-size limit makes every write fail, as a full disk does; a child keeps it to itself.
    const int status = RunInChild([&] {
        // Going over the file-size limit raises SIGXFSZ, which ends the process by default. Once
        // it is ignored, the write fails with an error the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        auto prefs = Prefs::Open(dir_);
        prefs->SetInt("a", 1);
        // Checks in the child would not reach the parent's test result, so each step returns its
        // own number, 10 to 14, to name the one that failed.
        if (!prefs->Commit()) return 10;
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit none = saved;
        // Only the soft limit drops to zero. The hard limit stays, so the process may raise the
        // soft one again below.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        prefs->SetInt("a", 2);
        prefs->SetString("b", "kept");
        if (prefs->Commit() || prefs->Commit()) return 11;
        if (!prefs->HasPending() || prefs->GetInt("a", 0) != 2) return 12;
        if (CountLines(Log::Level::Error, "cannot save") != 1) return 13;
        setrlimit(RLIMIT_FSIZE, &saved);
        if (!prefs->Commit() || prefs->HasPending()) return 14;
        return 0;
    });
    ASSERT_EQ(status, 0);
    auto prefs = Prefs::Open(dir_);
    EXPECT_EQ(prefs->GetInt("a", 0), 2);
    EXPECT_EQ(prefs->GetString("b", ""), "kept");
}

TEST_F(PrefsFileTest, DamagedOrForeignFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Each maker is a plain function pointer, so its lambda captures nothing and is handed the
    // folder and file. It must leave a file at that path that the store has to refuse.
    struct Case {
        const char* name;
        void (*make)(const fs::path& dir, const fs::path& file);
    };
    const Case cases[] = {
        {"garbage bytes with companions",
         [](const fs::path&, const fs::path& file) {
             // The pattern starts with byte 7, not with the text that opens every SQLite database,
             // so the header alone gives it away.
             std::string junk(8192, '\0');
             for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 131 + 7);
             WriteFile(file, junk);
             WriteFile(fs::path(file.string() + "-wal"), "stale log");
             WriteFile(fs::path(file.string() + "-shm"), "stale index");
         }},
        {"a few bytes", [](const fs::path&, const fs::path& file) { WriteFile(file, "hello"); }},
        {"no bytes at all", [](const fs::path&, const fs::path& file) { WriteFile(file, ""); }},
        {"another program's database",
         [](const fs::path&, const fs::path& file) {
             RawDb raw(file);
             raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
         }},
        {"a look-alike table without our marker",
         [](const fs::path&, const fs::path& file) {
             RawDb raw(file);
             raw.Exec(
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT "
                 "ROWID");
         }},
        {"our table and version under another application id",
         [](const fs::path& dir, const fs::path& file) {
             // The temporary store saves and closes first, leaving a valid file. Only the
             // application id is then changed, so nothing else can be the reason for refusing it.
             Prefs::Open(dir)->SetInt("key1", 5);
             RawDb raw(file);
             EXPECT_EQ(raw.Exec("PRAGMA application_id=42"), SQLITE_OK);
         }},
        {"a store that reads but fails its integrity check",
         [](const fs::path& dir, const fs::path& file) {
             {
                 auto prefs = Prefs::Open(dir);
                 for (int i = 0; i < 500; ++i)
                     prefs->SetString("key" + std::to_string(i), std::string(60, 'k'));
             }
             // The first leaf page of the table's tree miscounts its free bytes: every row still
             // reads, but the page is not what SQLite wrote.
             std::string bytes = ReadFile(file);
             // The search starts past the first page, whose type byte sits behind the file header.
             // New saves use 1024-byte pages, as a later test checks, so steps of 4096 still land
             // on page starts, at every fourth page.
             const std::size_t page = 4096;
             for (std::size_t at = page; at + page <= bytes.size(); at += page)
                 if (bytes[at] == 0x0a) {
                     // A WITHOUT ROWID table is stored as an index tree, whose leaf pages begin
                     // with 0x0a. Byte 7 of the page header counts fragmented free bytes, so
                     // changing it leaves the rows untouched.
                     bytes[at + 7] = static_cast<char>(bytes[at + 7] + 9);
                     break;
                 }
             WriteFile(file, bytes);
             RawDb raw(file);
             // These two checks prove the damage is of the intended kind: all 500 rows can be
             // read, and only the integrity check notices.
             EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), "500");
             EXPECT_NE(raw.Text("PRAGMA quick_check"), "ok");
         }},
        {"another program's database in WAL mode, its log not yet merged",
         [](const fs::path&, const fs::path& file) {
             // The writer dies holding the log, so the log and its index stay beside the file.
             const int status = RunInChild([&] {
                 sqlite3* db = nullptr;
                 sqlite3_open(file.c_str(), &db);
                 sqlite3_exec(db,
                              "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, points INTEGER); "
                              "INSERT INTO scores VALUES('a', 1)",
                              nullptr, nullptr, nullptr);
                 // Leaving without sqlite3_close is the point: closing the last connection would
                 // merge the log into the database and delete it.
                 _exit(0);
                 // Never reached; it gives the lambda the int result that RunInChild passes on.
                 return 0;
             });
             EXPECT_EQ(status, 0);
             EXPECT_TRUE(fs::exists(file.string() + "-wal"));
             EXPECT_TRUE(fs::exists(file.string() + "-shm"));
         }},
        {"a truncated store",
         [](const fs::path& dir, const fs::path& file) {
             {
                 auto prefs = Prefs::Open(dir);
                 for (int i = 0; i < 2000; ++i)
                     prefs->SetString("key" + std::to_string(i),
                                      std::string(60, static_cast<char>('a' + i % 26)));
             }
             // The store above is closed by now, so the file is complete before it is cut. Its
             // header survives, but half of the pages are gone.
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
    };
    // The whole name must match, eight digits, a dash and six digits, so an extra suffix on the
    // first file moved aside would fail.
    const std::regex asideName(R"(prefs\.db\.damaged-\d{8}-\d{6})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(dir_, File());
        // Taken before Open touches anything, so the moved file and its log can be compared byte
        // for byte.
        const std::string original = ReadFile(File());
        const bool hadWal = fs::exists(File().string() + "-wal");
        const std::string originalWal = hadWal ? ReadFile(File().string() + "-wal") : "";
        Log::ClearLines();

        {
            auto prefs = Prefs::Open(dir_);
            EXPECT_TRUE(prefs->IsPersistent());
            EXPECT_TRUE(prefs->Entries().empty());
            // Several of the makers stored key1, so reading the default shows that none of the
            // refused content was loaded.
            EXPECT_EQ(prefs->GetInt("key1", -1), -1);
            // Saved when the block ends, and read back by the second open below to show that the
            // replacement store works.
            prefs->SetInt("leveNo", 1);
        }
        // Both files are named: where the save was and where it went.
        EXPECT_EQ(CountLines(Log::Level::Warning,
                             "prefs: " + File().string() + " is damaged or not a preferences store"),
                  1);
        EXPECT_EQ(CountLines(Log::Level::Warning, "moved aside to " + File().string() + ".damaged-"), 1);
        // With one line in total, both texts counted above must stand in the same message.
        EXPECT_EQ(Log::Lines().size(), 1u);
        // Nothing of the old file's log is left to be replayed into the new store.
        EXPECT_FALSE(fs::exists(File().string() + "-wal"));
        EXPECT_FALSE(fs::exists(File().string() + "-shm"));
        {
            RawDb raw(File());
            EXPECT_EQ(raw.Text("SELECT count(*) FROM sqlite_schema"), "1") << "only our table";
            EXPECT_EQ(raw.Text("PRAGMA quick_check"), "ok");
        }

        const auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(), asideName)) << aside[0];
        EXPECT_EQ(ReadFile(aside[0]), original);
        EXPECT_EQ(fs::exists(aside[0].string() + "-wal"), hadWal);
        if (hadWal) {
            EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), originalWal);
        }

        // The second open must be silent: the damage is dealt with once, and the new file is
        // accepted as a normal store.
        Log::ClearLines();
        auto again = Prefs::Open(dir_);
        EXPECT_EQ(again->GetInt("leveNo", -1), 1);
        EXPECT_TRUE(Log::Lines().empty());
    }
}

// Both moves can fall within the same second, so the time in the name is not enough to keep the
// two files apart.
TEST_F(PrefsFileTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    fs::create_directories(dir_);
    WriteFile(File(), "first bad file");
    Prefs::Open(dir_).reset();
    // Removes the fresh store that replaced the first bad file, to make room for the second.
    fs::remove(File());
    WriteFile(File(), "second bad file");
    Prefs::Open(dir_).reset();
    const auto aside = Aside();
    ASSERT_EQ(aside.size(), 2u);
    // The contents are sorted because the order of the names need not be the order of the moves.
    std::vector<std::string> contents{ReadFile(aside[0]), ReadFile(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(PrefsFileTest, UnreadableEntriesAreSkippedAndTheRestLoads) {
    {
        auto prefs = Prefs::Open(dir_);
        prefs->SetInt("good", 4);
        prefs->SetInt("bad", 1);
    }
    {
        RawDb raw(File());
        // Three rows go bad in different ways: an unknown type, an integer far above INT_MAX
        // (2147483647), and a number beyond the largest float, about 3.4e38. That gives the 3 in
        // the warning.
        ASSERT_EQ(raw.Exec("UPDATE prefs SET type = 9 WHERE key = 'bad'; "
                           "INSERT INTO prefs VALUES('huge', 0, 99999999999); "
                           "INSERT INTO prefs VALUES('hugeFloat', 1, 1e300)"),
                  SQLITE_OK);
    }
    auto prefs = Prefs::Open(dir_);
    EXPECT_EQ(prefs->GetInt("good", 0), 4);
    EXPECT_FALSE(prefs->HasKey("bad"));
    EXPECT_FALSE(prefs->HasKey("huge"));
    EXPECT_FALSE(prefs->HasKey("hugeFloat"));
    EXPECT_EQ(CountLines(Log::Level::Warning, "ignored 3 unreadable entries"), 1);
    // Single bad rows do not condemn the file: it stays in place and the good entry loads.
    EXPECT_TRUE(Aside().empty());
}

// A new save takes small pages; one made before (with SQLite's default pages) keeps its own. Either
// way it loads, saves, and folds its log before it grows past a megabyte.
TEST_F(PrefsFileTest, ASaveKeepsThePageSizeItWasMadeWithAndItsLogStaysSmall) {
    struct Case {
        const char* name;
        bool madeBefore;
        const char* pageSize;
    };
    for (const Case c : {Case{"new", false, "1024"}, Case{"made before", true, "4096"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        if (c.madeBefore) {
            fs::create_directories(dir_);
            RawDb raw(File());
            // The page size has to be set before anything is written, since it is fixed once the
            // database exists. The application id and version must be the store's own, or the file
            // would be moved aside as foreign.
            ASSERT_EQ(raw.Exec("PRAGMA page_size=4096; PRAGMA journal_mode=WAL; "
                               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                               "value) WITHOUT ROWID; "
                               "PRAGMA application_id=1380012102; PRAGMA user_version=1; "
                               "INSERT INTO prefs VALUES('kept', 0, 7)"),
                      SQLITE_OK);
        }
        // Enough commits to pass the limit if the log were never folded: each adds at least one
        // page, so 3000 frames of 1024 bytes come to about 3 MB.
        constexpr int kFrames = 3000;
        std::uintmax_t largestLog = 0;
        {
            auto prefs = Prefs::Open(dir_);
            ASSERT_TRUE(prefs->IsPersistent());
            EXPECT_EQ(prefs->GetInt("kept", 0), c.madeBefore ? 7 : 0);
            for (int frame = 1; frame <= kFrames; ++frame) {
                prefs->SetInt("frame", frame);
                prefs->SetString("text", std::string(100, static_cast<char>('a' + frame % 26)));
                ASSERT_TRUE(prefs->Commit());
                std::error_code ec;
                // With an error code, file_size returns the largest possible number for a missing
                // file instead of throwing. A missing log would therefore fail the limit check as
                // well.
                largestLog = std::max(largestLog, fs::file_size(dir_ / "prefs.db-wal", ec));
            }
        }
        EXPECT_LE(largestLog, 1u << 20);
        EXPECT_EQ(RawDb(File()).Text("PRAGMA page_size"), c.pageSize);
        auto again = Prefs::Open(dir_);
        EXPECT_EQ(again->GetInt("frame", 0), kFrames);
        EXPECT_EQ(again->GetInt("kept", 0), c.madeBefore ? 7 : 0);
        EXPECT_TRUE(Aside().empty());
    }
}

TEST_F(PrefsFileTest, FolderThatCannotBeMadeRunsInMemory) {
    fs::create_directories(dir_);
    WriteFile(dir_ / "file", "not a folder");
    // A regular file stands where a parent folder is needed, so creating the path fails whatever
    // the user's rights.
    auto prefs = Prefs::Open(dir_ / "file" / "data");
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_EQ(CountLines(Log::Level::Error, "prefs: cannot create"), 1);
    prefs->SetInt("a", 1);
    EXPECT_EQ(prefs->GetInt("a", 0), 1);
    // With no file behind it, a commit still reports success, so the caller needs no special case
    // for a store in memory.
    EXPECT_TRUE(prefs->Commit());
}

// SQLite would wait for ever for a FIFO's writer: what is not a file is never handed to it.
TEST_F(PrefsFileTest, WhatIsNotAFileInTheSavesPlaceIsLeftAloneAndTheStoreRunsInMemory) {
    struct Case {
        const char* name;
        const char* said;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"a FIFO", "a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
        {"a link to a FIFO", "a FIFO",
         [](const fs::path& file) {
             // The pipe's own name does not begin with the damaged-file prefix, so Aside will not
             // count it.
             const fs::path pipe = file.string() + "-pipe";
             ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
             fs::create_symlink(pipe, file);
         }},
        {"a folder", "a folder", [](const fs::path& file) { fs::create_directories(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(File());
        // symlink_status looks at the entry itself and not at its target, so a link replaced by a
        // FIFO would be noticed.
        const fs::file_type before = fs::symlink_status(File()).type();
        // In a child, where a hang ends at its alarm.
        const int status = RunInChild([&] {
            // The alarm's default action ends the child, so an open that blocks becomes a failed
            // status after ten seconds instead of a stuck test run.
            alarm(10);
            // The child starts with a copy of the parent's captured lines, which would upset the
            // exact count below.
            Log::ClearLines();
            auto prefs = Prefs::Open(dir_);
            // Read-only is the state for a save in use by another copy. Here no save was read at
            // all, so neither flag may be set.
            if (prefs->IsPersistent() || prefs->IsReadOnly()) return 10;
            const std::string said = "prefs: cannot open " + File().string() + " (it is " + c.said +
                                     ", not a file); running from defaults without saving";
            if (CountLines(Log::Level::Error, said) != 1 || Log::Lines().size() != 1) return 11;
            prefs->SetInt("a", 1);
            if (prefs->GetInt("a", 0) != 1 || !prefs->Commit()) return 12;
            return 0;
        });
        EXPECT_EQ(status, 0) << "an alarm (128 + " << SIGALRM << ") means it hung";
        EXPECT_EQ(fs::symlink_status(File()).type(), before) << "left as it was";
        EXPECT_TRUE(Aside().empty());
    }
}

// Two copies of the game on one folder: the second plays from the save and writes nothing, so what
// the first one plays is never overwritten; once the first has gone, the next one saves again.
TEST_F(PrefsFileTest, ASecondStoreOnAFolderInUsePlaysFromTheSaveAndWritesNothing) {
    auto first = Prefs::Open(dir_);
    first->SetInt("UpperLeftPoint", 5);
    first->SetFloat("MainTotalMoney", 120);
    ASSERT_TRUE(first->Commit());
    Log::ClearLines();
    {
        auto second = Prefs::Open(dir_);
        EXPECT_FALSE(second->IsPersistent());
        EXPECT_TRUE(second->IsReadOnly());
        EXPECT_EQ(second->GetInt("UpperLeftPoint", -1), 5);
        EXPECT_EQ(second->GetFloat("MainTotalMoney", -1), 120.0f);
        EXPECT_EQ(
            CountLines(Log::Level::Warning,
                       "prefs: " + File().string() + " is in use by another copy of the game (it holds " +
                           (dir_ / "prefs.lock").string() + "); playing from it without saving"),
            1);
        EXPECT_EQ(Log::Lines().size(), 1u);
        second->SetInt("UpperLeftPoint", -1);
        second->SetFloat("MainTotalMoney", 7);
        // The commit reports success although nothing is written. The values read at the end, 5
        // and 130, show that neither it nor the second store's destructor reached the file.
        EXPECT_TRUE(second->Commit());
        first->SetFloat("MainTotalMoney", 130);  // the first goes on saving meanwhile
        ASSERT_TRUE(first->Commit());
    }
    // Closing the first store gives up its hold on the folder, so the next one must open as a
    // normal, saving store without a word in the log.
    first.reset();
    Log::ClearLines();
    auto next = Prefs::Open(dir_);
    EXPECT_TRUE(next->IsPersistent());
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_EQ(next->GetInt("UpperLeftPoint", -1), 5);
    EXPECT_EQ(next->GetFloat("MainTotalMoney", -1), 130.0f);
    EXPECT_TRUE(Aside().empty());
}

// A process killed at any point of its frame loop leaves the last committed frame, whole.
TEST_F(PrefsFileTest, KilledWriterLeavesOneWholeCommittedFrame) {
    constexpr int kKeys = 8;
    auto key = [](int k) { return "key" + std::to_string(k); };
    // The rounds share one folder: each child carries on from the frame the previous one left, so
    // a recovered store is also written to and killed again.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto prefs = Prefs::Open(dir_);
            for (int frame = prefs->GetInt("frame", 0) + 1; frame < 1'000'000; ++frame) {
                prefs->SetInt("frame", frame);
                for (int k = 0; k < kKeys; ++k) {
                    // The eight keys cover all three types: 0, 3, 6 are ints, 1, 4, 7 floats and
                    // 2, 5 strings. Each carries the frame number, so a mix of two frames can be
                    // detected.
                    switch (k % 3) {
                        case 0:
                            prefs->SetInt(key(k), frame);
                            break;
                        case 1:
                            prefs->SetFloat(key(k), static_cast<float>(frame));
                            break;
                        case 2:
                            prefs->SetString(key(k), std::to_string(frame) + std::string(200, 'x'));
                            break;
                    }
                }
                prefs->Commit();
                // The number is sent after Commit returns, so the parent never hears of a frame
                // whose commit is still under way.
                if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(2);
            }
            _exit(0);
        }
        // The parent must drop its copy of the write end, or read would never see the end of the
        // pipe if the child died early.
        close(fds[1]);
        // Let it run a varying number of frames, then kill it wherever it is.
        int committed = 0, frame = 0, seen = 0;
        // Reads 20 frames in round 0 and up to 95 in round 5. Together with the delay of 0 to 1500
        // microseconds below, this moves the kill to different points of the loop.
        while (seen < 20 + round * 15 && read(fds[0], &frame, sizeof frame) == sizeof frame) {
            committed = frame;
            ++seen;
        }
        usleep(static_cast<useconds_t>(round * 300));
        // SIGKILL cannot be caught, so no destructor runs and no last commit tidies up.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        // Confirms that the kill ended the child, and not its own exit after a failed pipe write
        // or a finished loop.
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_GT(committed, 0);

        Log::ClearLines();
        auto prefs = Prefs::Open(dir_);
        // Recovering the log after a kill is normal work for the store and must not be reported as
        // damage.
        EXPECT_TRUE(Log::Lines().empty());
        const int last = prefs->GetInt("frame", -1);
        // The file may be ahead of the pipe: if 20 was the last number read, the child may have
        // committed 21 or 22 before it died.
        EXPECT_GE(last, committed);  // nothing the writer had committed is lost
        for (int k = 0; k < kKeys; ++k) {
            switch (k % 3) {
                case 0:
                    EXPECT_EQ(prefs->GetInt(key(k), -1), last) << k;
                    break;
                case 1:
                    // Frame numbers stay below 1,000,000, well under 2^24, so a float holds them
                    // exactly and equality is a fair test.
                    EXPECT_EQ(prefs->GetFloat(key(k), -1.0f), static_cast<float>(last)) << k;
                    break;
                case 2:
                    EXPECT_EQ(prefs->GetString(key(k), ""), std::to_string(last) + std::string(200, 'x'))
                        << k;
                    break;
            }
        }
        EXPECT_TRUE(Aside().empty());
    }
}

}  // namespace
}  // namespace engine
