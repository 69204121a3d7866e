// The game on a real store, its power cut again and again. tests/powercut/PowerCutShim.c, preloaded
// into the game, follows what the disk holds for sure (each file as of its last sync, the folder's
// names as of theirs) and at a random moment or a random write leaves only that and kills the game.
// Every time the file passes SQLite's integrity check, the restarted game opens it as it is, and the
// progress lost is at most the last second the store promises, and a little: the sync itself and the
// frame's write take time. Half the cuts lose every write since a file's last sync, half keep a
// random part of them, as a disk that reorders its cache may; half the runs play at the window's 60
// frames a second, where the once-a-second sync is what keeps the loss short, half as fast as they
// go, where the log fills and is folded into the file again and again. RA_POWER_CUTS sets how many cuts
// (the README's figures are from RA_POWER_CUTS=300); the figures are printed at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMoneyKey = "MainTotalMoneyExact";
constexpr int kLevels[] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 6};
constexpr double kPromisedSeconds = 1.0;  // the sync thread's interval
constexpr double kSlackSeconds = 0.5;
constexpr int kLatestCutMs = 2500;
constexpr int kBackstopMs = 8000;  // a write count the run never reaches still ends in a cut

struct Change {
    long long ns = 0;  // steady clock
    std::string money;
};

// What one run of the game said, and how it ended.
struct GameRun {
    bool started = false;
    std::string loaded;
    std::vector<Change> changes;
    int status = 0;
};

int EnvOr(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// The game in a child, with `env` added, at 60 frames a second when `paced`; killed at once after it
// said what it loaded when `justLoad`.
GameRun Play(const fs::path& dir, const std::vector<std::string>& env, bool paced, bool justLoad) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        for (const auto& assignment : env) putenv(const_cast<char*>(assignment.c_str()));
        std::vector<std::string> words{RA_POWER_CUT_GAME, dir.string()};
        if (paced) words.push_back("--paced");
        for (std::size_t i = 0; i < kSlots.size(); ++i)
            words.push_back(std::string(kSlots[i]) + "=int:" + std::to_string(kLevels[i]));
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    GameRun run;
    FILE* said = fdopen(out[0], "r");
    char* line = nullptr;
    std::size_t room = 0;
    ssize_t length;
    while ((length = getline(&line, &room, said)) > 0) {
        std::string text(line, static_cast<std::size_t>(length));
        if (text.back() == '\n') text.pop_back();
        if (text.rfind("loaded ", 0) == 0 || text == "loaded") {
            run.started = true;
            run.loaded = text.size() > 7 ? text.substr(7) : "";
            if (justLoad) kill(pid, SIGKILL);
        } else if (text.rfind("money ", 0) == 0) {
            std::istringstream fields(text.substr(6));
            Change change;
            fields >> change.ns;
            fields.get();
            std::getline(fields, change.money);
            run.changes.push_back(change);
        }
    }
    free(line);
    fclose(said);
    waitpid(pid, &run.status, 0);
    return run;
}

bool KilledByCut(const GameRun& run) {
    return WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;
}

// What the store holds after the cut, seen on a copy so the game restarts on the folder as it is.
struct Stored {
    bool file = false;          // prefs.db is there
    std::string integrity;      // SQLite's integrity_check, "ok" when whole
    bool openedCleanly = true;  // the game's store opened it without a word and moved nothing aside
    std::string money;
};

Stored Inspect(const fs::path& dir, const fs::path& copy) {
    fs::remove_all(copy);
    fs::copy(dir, copy, fs::copy_options::recursive);
    Stored stored;
    stored.file = fs::exists(copy / "prefs.db");
    if (stored.file) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((copy / "prefs.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_exec(
                db, "PRAGMA integrity_check",
                [](void* to, int, char** values, char**) {
                    auto& text = *static_cast<std::string*>(to);
                    text += (text.empty() ? "" : "; ") + std::string(values[0] ? values[0] : "null");
                    return 0;
                },
                &stored.integrity, nullptr);
        }
        if (stored.integrity.empty()) stored.integrity = sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    engine::Log::ClearLines();
    stored.money = engine::Prefs::Open(copy)->GetString(kMoneyKey, "");
    stored.openedCleanly = !engine::Log::Contains("prefs");
    for (const auto& e : fs::directory_iterator(copy))
        if (e.path().filename().string().find("damaged") != std::string::npos) stored.openedCleanly = false;
    return stored;
}

// Seconds from the first change the store lost to the cut: 0 when it lost none, -1 when it holds a
// balance the run never had.
double SecondsLost(const GameRun& run, const std::string& stored, long long cutNs) {
    std::size_t kept = 0;
    if (stored != run.loaded) {
        const auto held = std::find_if(run.changes.rbegin(), run.changes.rend(),
                                       [&](const Change& c) { return c.money == stored; });
        if (held == run.changes.rend()) return -1;
        kept = static_cast<std::size_t>(run.changes.rend() - held);
    }
    if (kept == run.changes.size()) return 0;
    return static_cast<double>(cutNs - run.changes[kept].ns) / 1e9;
}

// The shim's report: "cut_ns=N writes=N syncs=N", then the files it left.
struct CutReport {
    long long ns = 0;
    long writes = 0;
    std::string text;
};

CutReport ReadCut(const fs::path& file) {
    CutReport cut;
    std::ifstream in(file);
    std::ostringstream all;
    all << in.rdbuf();
    cut.text = all.str();
    std::sscanf(cut.text.c_str(), "cut_ns=%lld writes=%ld", &cut.ns, &cut.writes);
    return cut;
}

class MoneySurvivesPowerCutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = fs::path(::testing::TempDir()) / ("money-power-cut-" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "save");
    }
    void TearDown() override { fs::remove_all(base_); }
    fs::path base_;
};

TEST_F(MoneySurvivesPowerCutTest, EveryCutLeavesAWholeFileMissingAtMostTheLastSecond) {
    const int cuts = EnvOr("RA_POWER_CUTS", 6);
    std::mt19937 random(static_cast<unsigned>(EnvOr("RA_POWER_CUT_SEED", 5)));
    const fs::path dir = base_ / "save", report = base_ / "cut.txt";
    // The preloaded shim must not stop a sanitizer build's runtime from starting.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";

    std::string expectLoaded;         // the folder starts empty
    long mostWrites[2] = {200, 200};  // seen in a cut by time, as fast as it goes and paced
    int damaged = 0, lostFile = 0;
    double mostLost[2] = {0, 0};  // as fast as it goes, paced
    for (int round = 0; round < cuts; ++round) {
        SCOPED_TRACE("cut " + std::to_string(round));
        const bool keepSome = round % 2 == 1;
        const bool atWrite = round % 4 >= 2;
        const bool paced = round % 8 >= 4;
        std::vector<std::string> env{"LD_PRELOAD=" RA_POWER_CUT_SHIM,
                                     "RA_CUT_DIR=" + dir.string(),
                                     "RA_CUT_REPORT=" + report.string(),
                                     std::string("RA_CUT_UNSYNCED=") + (keepSome ? "some" : "drop"),
                                     "RA_CUT_SEED=" + std::to_string(random()),
                                     asanOptions};
        if (atWrite) {
            env.push_back("RA_CUT_AT_WRITE=" +
                          std::to_string(std::uniform_int_distribution<long>(1, mostWrites[paced])(random)));
            env.push_back("RA_CUT_AFTER_MS=" + std::to_string(kBackstopMs));
        } else {
            env.push_back("RA_CUT_AFTER_MS=" +
                          std::to_string(std::uniform_int_distribution<int>(0, kLatestCutMs)(random)));
        }
        fs::remove(report);
        const GameRun run = Play(dir, env, paced, false);
        ASSERT_TRUE(KilledByCut(run)) << "the game ended on its own, status " << run.status;
        ASSERT_TRUE(fs::exists(report)) << "killed, but not by the cut";
        const CutReport cut = ReadCut(report);
        if (!atWrite) mostWrites[paced] = std::max(mostWrites[paced], cut.writes);
        if (run.started) {
            EXPECT_EQ(run.loaded, expectLoaded) << "the restarted game read another balance";
        }

        const Stored stored = Inspect(dir, base_ / "check");
        if (stored.file && stored.integrity != "ok") ++damaged;
        if (!stored.file && !expectLoaded.empty()) ++lostFile;
        EXPECT_TRUE(!stored.file || stored.integrity == "ok") << stored.integrity << "\n" << cut.text;
        EXPECT_TRUE(stored.openedCleanly) << cut.text;
        if (run.started) {
            const double lost = SecondsLost(run, stored.money, cut.ns);
            EXPECT_GE(lost, 0) << "the store holds " << stored.money << ", which the game never had\n"
                               << cut.text;
            EXPECT_LE(lost, kPromisedSeconds + kSlackSeconds) << cut.text;
            mostLost[paced] = std::max(mostLost[paced], lost);
        } else {
            EXPECT_EQ(stored.money, expectLoaded) << "nothing ran, yet the store changed";
        }
        expectLoaded = stored.money;
        if (HasFailure()) return;
    }
    // And the game starts on what the last cut left.
    const GameRun last = Play(dir, {}, false, true);
    ASSERT_TRUE(last.started);
    EXPECT_EQ(last.loaded, expectLoaded);

    std::ostringstream figures;
    figures << cuts << " power cuts, " << damaged << " damaged files, " << lostFile
            << " saves lost whole, most progress lost " << mostLost[1] << " s at 60 frames a second, "
            << mostLost[0] << " s as fast as it goes";
    std::cout << figures.str() << '\n';
    RecordProperty("figures", figures.str());
}

}  // namespace
}  // namespace game::test
