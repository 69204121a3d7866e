#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/Quote.h"

namespace engine {
namespace {

// Marks the file as ours, so a SQLite file of anything else is recognised as foreign.
constexpr int kApplicationId = 0x52415046;  // "RAPF"; written below as 1380012102
constexpr int kSchemaVersion = 1;
// Compared letter for letter with the stored schema: a table that only looks like ours is foreign.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// How long a write waits for another connection (a second copy of the game, a tool) to let go.
// Long at open, short for the writer thread: it would rather retry with the next frame than queue up.
constexpr int kOpenBusyMs = 1000;
constexpr int kFrameBusyMs = 100;
// The log is folded into the file once it holds this much (SQLite's default lets it reach about
// 4 MB). Each fold makes the writer's next commit start the log again and sync its header, which a
// frame may wait for: the longer the log, the rarer that wait.
constexpr int kCheckpointBytes = 512 << 10;
// The sync thread folds the log while the writer goes on; frames written faster than it can fold
// (a headless run) would grow the log for ever, so at this length the writer folds it itself.
constexpr int kWriterCheckpointBytes = 768 << 10;
// A log that grew past this is cut back to it; below it the file keeps its size, so starting it
// again writes into space the disk has already given it. Either way it stays small next to a
// small disk.
constexpr int kLogLimitBytes = 1 << 20;
static_assert(kWriterCheckpointBytes < kLogLimitBytes, "the writer folds before the limit");
static_assert(kLogLimitBytes == 1048576, "the journal_size_limit below");
// A frame changes a few small values, and the log holds whole pages: small pages let a log of the
// same length hold four times the frames between folds. Only a new file takes it; one made with
// SQLite's default of 4096 keeps that.
constexpr int kNewFilePageSize = 1024;
static_assert(kNewFilePageSize == 1024, "the page_size below");
// Held by the store that writes the folder, for as long as it may.
constexpr const char* kLockFile = "prefs.lock";
// How often a store that could not open for writing tries again between frames.
constexpr auto kReopenInterval = std::chrono::seconds(1);
// How often the sync thread makes the log durable, at most.
constexpr auto kSyncInterval = std::chrono::seconds(1);

enum class Outcome { Ok, Damaged, Failed };

struct Status {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Status FromError(sqlite3* db, int rc) {
    return {IsDamage(rc) ? Outcome::Damaged : Outcome::Failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// Runs a fixed statement of this file (never one made from keys or values).
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a fixed statement and hands its rows to the callback, one statement per call.
template <typename RowFn>
int Query(sqlite3* db, const char* sql, RowFn&& row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Text(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)))
                : std::string();
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

// A save there to read but not to write: a read-only file system or folder, or a write-protected
// file. A save that is not there is no such case: there is nothing to read.
bool CannotWrite(const std::filesystem::path& dataDir, const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    return ::access(file.c_str(), W_OK) != 0 || ::access(dataDir.c_str(), W_OK) != 0;
}

// The file as a read-only URI. Without a log beside it the file is all there is, and "immutable"
// spares SQLite the shared-memory file it cannot create; with one, SQLite reads the log too.
std::string ReadOnlyUri(const std::filesystem::path& file, bool hasLog) {
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '%')
            uri += "%25";
        else if (c == '?')
            uri += "%3f";
        else if (c == '#')
            uri += "%23";
        else
            uri += c;
    }
    return uri + (hasLog ? "?mode=ro" : "?immutable=1");
}

// What is in the save's place when it is not a file (or a link to one), or null when it is one or
// nothing is there. SQLite would wait for ever for a FIFO's writer, and cannot use the others.
const char* NotAFile(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "not a regular file";
}

bool SameFloat(float a, float b) {
    return compat::bit_cast<std::uint32_t>(a) == compat::bit_cast<std::uint32_t>(b);
}

}  // namespace

std::unique_ptr<Prefs> Prefs::InMemory() {
    return std::unique_ptr<Prefs>(new Prefs());
}

std::unique_ptr<Prefs> Prefs::Open(const std::filesystem::path& dataDir, Writer writer,
                                   std::chrono::milliseconds callerInterval) {
    std::unique_ptr<Prefs> prefs(new Prefs());
    prefs->writerKind_ = writer;
    prefs->callerInterval_ = callerInterval;
    if (prefs->OpenFile(dataDir)) prefs->StartWriters();
    return prefs;
}

Prefs::~Prefs() {
    Commit();
    StopWriters();
    CloseDb();
    if (lockFd_ >= 0) ::close(lockFd_);  // the last write is done: another copy may have the folder
}

bool Prefs::LockFolder(const std::filesystem::path& dataDir) {
    // Where the caller writes, it keeps the folder, and so its copies, itself.
    if (writerKind_ == Writer::Caller) return true;
    // A folder that takes no lock file takes no save either; opening the save says why.
    lockFd_ = ::open((dataDir / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    const bool held = errno == EWOULDBLOCK;
    ::close(lockFd_);
    lockFd_ = -1;
    return !held;  // a file system without locks: as before there were any
}

void Prefs::StartWriters() {
    // Submit and Commit write themselves; the caller decides when the folder is kept.
    if (writerKind_ == Writer::Caller) return;
    // The log exists once the file is open in WAL mode; without it the checkpoints still sync.
    walFd_ = ::open(WithSuffix(file_, "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    // Without a second connection the writer folds the log as it commits, as SQLite does by itself.
    if (sqlite3_open_v2(file_.c_str(), &folder_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        Exec(folder_, "PRAGMA synchronous=NORMAL") == SQLITE_OK) {
        sqlite3_wal_hook(db_, &Prefs::LogGrew, this);
    } else {
        sqlite3_close(folder_);
        folder_ = nullptr;
    }
    writer_ = std::thread([this] { WriterLoop(); });
    syncer_ = std::thread([this] { SyncLoop(); });
}

void Prefs::StopWriters() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    syncWake_.notify_all();
    writer_.join();  // which waits for the sync thread
    if (walFd_ >= 0) ::close(walFd_);
    walFd_ = -1;
}

void Prefs::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || served_ != asked_; });
        if (served_ == asked_) break;  // stopping, and everything asked for was attempted
        const std::uint64_t ticket = asked_;
        std::swap(pending_, writing_);
        writerBusy_ = true;
        lock.unlock();
        std::string error;
        bool full = false;
        const bool ok = WriteTaken(error, full);
        lock.lock();
        writerBusy_ = false;
        Settle(ok, full, std::move(error));
        served_ = ticket;
        done_.notify_all();
    }
    lock.unlock();
    // The sync thread's connection goes first, so this one is the last: closing it folds the log
    // into the file and removes it, with the syncs on this thread too.
    syncer_.join();
    CloseDb();
}

bool Prefs::WriteTaken(std::string& error, bool& full) {
    return writing_.Empty() || WriteMakingRoom(writing_, error, full);
}

void Prefs::Settle(bool ok, bool full, std::string error) {
    lastFull_ = !ok && full;
    if (ok) {
        ++written_;
    } else {
        MergeBack();
        lastError_ = std::move(error);
    }
    writing_.Reset();
    lastOk_ = ok;
    ++outcome_;
}

void Prefs::WriteOnCaller() {
    // No other thread touches the batches; the lock keeps MergeBack's rule all the same.
    std::lock_guard lock(mutex_);
    if (!HandOver() && pending_.Empty()) return;
    nextCallerWrite_ = std::chrono::steady_clock::now() + callerInterval_;
    std::swap(pending_, writing_);
    std::string error;
    bool full = false;
    const bool ok = WriteTaken(error, full);
    Settle(ok, full, std::move(error));
}

int Prefs::LogGrew(void* self, sqlite3* db, const char* name, int pages) {
    auto& prefs = *static_cast<Prefs*>(self);
    if (pages >= prefs.writerCheckpointPages_) {
        // SQLite would answer busy while the sync thread folds, and the log would grow on: wait for
        // that fold, then fold what came since, so the log stays bounded however far frames outrun
        // the disk.
        std::unique_lock lock(prefs.mutex_);
        prefs.folded_.wait(lock, [&] { return !prefs.folding_; });
        prefs.folding_ = true;
        lock.unlock();
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        prefs.folding_ = false;
        prefs.folded_.notify_all();
    } else if (pages >= prefs.checkpointPages_) {
        std::lock_guard lock(prefs.mutex_);
        prefs.foldDue_ = true;
        prefs.syncWake_.notify_one();
    }
    return SQLITE_OK;
}

void Prefs::SyncLoop() {
    std::unique_lock lock(mutex_);
    std::uint64_t synced = written_;
    while (!stop_) {
        syncWake_.wait_for(lock, kSyncInterval, [this] { return stop_ || foldDue_; });
        // While the writer folds the log itself, there is nothing to fold.
        const bool fold = std::exchange(foldDue_, false) && !folding_;
        if (stop_ || (!fold && (written_ == synced || walFd_ < 0))) continue;
        synced = written_;
        folding_ = fold;
        lock.unlock();
        if (fold) {
            // Syncs the log, copies it into the file and syncs that; the writer restarts the log
            // once all of it is in.
            sqlite3_wal_checkpoint_v2(folder_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        } else {
            // Any descriptor of the log makes all of it durable: SQLite's own commits never sync here.
            ::fdatasync(walFd_);
        }
        lock.lock();
        if (fold) {
            folding_ = false;
            folded_.notify_all();
        }
    }
    lock.unlock();
    sqlite3_close(folder_);
    folder_ = nullptr;
}

bool Prefs::OpenFile(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    file_ = dataDir / "prefs.db";
    if (ec) {
        Log::Error("prefs: cannot create " + dataDir.string() + " (" + ec.message() +
                   "); running from defaults without saving");
        return false;
    }
    if (const char* what = NotAFile(file_)) {
        Log::Error("prefs: cannot open " + file_.string() + " (it is " + what +
                   ", not a file); running from defaults without saving");
        return false;
    }
    // Another copy of the game writes this folder: this one reads what it saved and writes nothing,
    // so neither loses what the other played.
    const bool shared = !LockFolder(dataDir);

    // Reads every entry of a connected store into memory.
    auto load = [this]() -> Status {
        int unreadable = 0;
        const int rc = Query(db_, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
            Value v;
            const int type = sqlite3_column_int(s, 1);
            const int storage = sqlite3_column_type(s, 2);
            const sqlite3_int64 n = sqlite3_column_int64(s, 2);
            const double d = sqlite3_column_double(s, 2);
            const bool fitsFloat = !std::isfinite(d) || std::fabs(d) <= std::numeric_limits<float>::max();
            if (type == static_cast<int>(Type::Int) && storage == SQLITE_INTEGER &&
                n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
                v.type = Type::Int;
                v.i = static_cast<int>(n);
            } else if (type == static_cast<int>(Type::Float) &&
                       (storage == SQLITE_NULL ||
                        (fitsFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)))) {
                // SQLite keeps a NaN as NULL.
                v.type = Type::Float;
                v.f =
                    storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(d);
            } else if (type == static_cast<int>(Type::String) && storage == SQLITE_TEXT) {
                v.type = Type::String;
                v.s = Text(s, 2);
            } else {
                ++unreadable;
                return;
            }
            values_.insert_or_assign(Text(s, 0), std::move(v));
        });
        if (rc != SQLITE_OK) return FromError(db_, rc);
        if (unreadable > 0)
            Log::Warning("prefs: " + file_.string() + ": ignored " +
                         Grouped(static_cast<std::uint64_t>(unreadable)) + " unreadable entries");
        return {};
    };

    // Connects, checks the file is a healthy store of ours, prepares the statements and loads the values.
    // Read-only, it only loads.
    auto connect = [this, load, shared](bool readOnly, bool loadValues) -> Status {
        std::error_code ec;
        // SQLite takes an empty file for a new store; a save is never empty (its first write makes
        // the header), so something cut it.
        if (std::filesystem::file_size(file_, ec) == 0 && !ec) return {Outcome::Damaged, "the file is empty"};
        const auto logSize = std::filesystem::file_size(WithSuffix(file_, "-wal"), ec);
        // A file another copy writes is never immutable, even while its log is empty.
        const std::string uri = ReadOnlyUri(file_, shared || (!ec && logSize > 0));
        int rc =
            readOnly
                ? sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                : sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return FromError(db_, rc);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(db_, kOpenBusyMs);

        std::string check;
        rc = Query(db_, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
            if (check.empty()) check = Text(s, 0);
        });
        if (rc != SQLITE_OK) return FromError(db_, rc);
        if (check != "ok") return {Outcome::Damaged, "integrity check: " + check};

        int appId = 0, version = 0, objects = 0;
        bool ours = false;
        rc = Query(db_, "PRAGMA application_id", [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); });
        if (rc == SQLITE_OK)
            rc = Query(db_, "PRAGMA user_version",
                       [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
        if (rc == SQLITE_OK)
            rc = Query(db_, "SELECT type, name, sql FROM sqlite_schema", [&](sqlite3_stmt* s) {
                ++objects;
                ours = Text(s, 0) == "table" && Text(s, 1) == "prefs" && Text(s, 2) == kCreateTable;
            });
        if (rc != SQLITE_OK) return FromError(db_, rc);
        const bool fresh = objects == 0 && appId == 0 && version == 0;
        if (!fresh && !(ours && objects == 1 && appId == kApplicationId && version == kSchemaVersion))
            return {Outcome::Damaged, "not a preferences store"};

        if (readOnly) return fresh || !loadValues ? Status{} : load();

        // WAL keeps the last committed frame intact through a crash mid-write. synchronous=NORMAL
        // leaves a commit unsynced (a killed process still keeps it: it is in the OS) and syncs at
        // checkpoints and log restarts, which never corrupts the file on a power cut. The sync thread
        // syncs the log once a second on top, so a power cut loses at most about that second.
        // Before the log makes the file: the page size is set for good when the first page is written.
        // Where the caller writes (the web), the folder is copied whole, file by file, after each
        // write: a rollback journal is gone by then, so only the small file itself is copied, not a
        // log of up to half a megabyte and its index every second.
        rc = fresh ? Exec(db_, "PRAGMA page_size=1024") : SQLITE_OK;
        if (rc == SQLITE_OK)
            rc = Exec(db_, writerKind_ == Writer::Caller ? "PRAGMA journal_mode=DELETE"
                                                         : "PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA journal_size_limit=1048576");
        int pageSize = 0;
        if (rc == SQLITE_OK)
            rc =
                Query(db_, "PRAGMA page_size", [&](sqlite3_stmt* s) { pageSize = sqlite3_column_int(s, 0); });
        pageSize = std::max(pageSize, 512);
        checkpointPages_ = kCheckpointBytes / pageSize;
        writerCheckpointPages_ = kWriterCheckpointBytes / pageSize;
        if (rc == SQLITE_OK) rc = sqlite3_wal_autocheckpoint(db_, checkpointPages_);
        if (rc == SQLITE_OK && fresh) {
            rc = Exec(db_, "BEGIN IMMEDIATE");
            if (rc == SQLITE_OK) rc = Exec(db_, kCreateTable);
            if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA application_id=1380012102");
            if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA user_version=1");
            if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
            if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        }
        if (rc != SQLITE_OK) return FromError(db_, rc);

        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&begin_, "BEGIN IMMEDIATE"},
            {&commit_, "COMMIT"},
            {&rollback_, "ROLLBACK"},
            {&upsert_,
             "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&deleteAll_, "DELETE FROM prefs"},
        };
        for (auto [stmt, sql] : statements) {
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return FromError(db_, rc);
        }

        if (loadValues)
            if (const Status loaded = load(); loaded.outcome != Outcome::Ok) return loaded;
        // A session starts from an empty log: what a killed run left in it is folded in now, not
        // during play. Another connection may keep it from finishing; that costs nothing.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_busy_timeout(db_, kFrameBusyMs);
        return {};
    };

    // Companions that were there before SQLite opened the file belong to it; SQLite may add new ones.
    const char* const companions[] = {"-wal", "-shm"};
    bool hadCompanion[2];
    for (int c = 0; c < 2; ++c)
        hadCompanion[c] = std::filesystem::exists(WithSuffix(file_, companions[c]), ec);

    const bool readOnly = shared || CannotWrite(dataDir, file_);
    Status status = connect(readOnly, true);
    // What another copy holds is its to keep, whatever this one makes of it.
    if (status.outcome == Outcome::Damaged && !shared) {
        values_.clear();
        // Keep the bad file for inspection; never open it again or write over it. The files are moved
        // before the connection closes: closing deletes a log it takes for its own.
        const std::string base = file_.string() + ".damaged-" + UtcStamp();
        std::filesystem::path aside = base;
        for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = base + "." + std::to_string(n);
        std::filesystem::rename(file_, aside, ec);
        // A stale log left beside a new file would be replayed into it, so a companion that will not
        // move is removed.
        for (int c = 0; c < 2 && !ec; ++c) {
            const auto from = WithSuffix(file_, companions[c]);
            std::error_code cec;
            if (!std::filesystem::exists(from, cec)) continue;
            if (hadCompanion[c]) std::filesystem::rename(from, WithSuffix(aside, companions[c]), cec);
            if (!hadCompanion[c] || cec) std::filesystem::remove(from, ec);
        }
        CloseDb();
        if (ec) {
            Log::Error("prefs: " + file_.string() + " is damaged or not a preferences store (" +
                       status.reason + ") and cannot be moved aside (" + ec.message() +
                       "); running from defaults without saving");
            return false;
        }
        Log::Warning("prefs: " + file_.string() + " is damaged or not a preferences store (" + status.reason +
                     "); moved aside to " + aside.string() + ", starting from defaults");
        status = connect(readOnly, true);
    }
    if (status.outcome == Outcome::Failed && !readOnly && std::filesystem::exists(file_, ec)) {
        // A full disk leaves no room for the files SQLite makes beside the save. Play from what it
        // holds, and write everything once it opens for writing again.
        CloseDb();
        values_.clear();
        if (connect(true, true).outcome == Outcome::Ok) {
            CloseDb();
            reopen_ = [this, connect] {
                if (connect(false, false).outcome == Outcome::Ok) return true;
                CloseDb();
                return false;
            };
            failingSince_ = std::chrono::system_clock::now();
            Log::Error("prefs: cannot open " + file_.string() + " for writing (" + status.reason +
                       "); playing from it, and saving everything as soon as it can be written");
            return false;
        }
        values_.clear();
    }
    if (status.outcome != Outcome::Ok) {
        CloseDb();
        values_.clear();
        Log::Error("prefs: cannot open " + file_.string() + " (" + status.reason +
                   "); running from defaults without saving");
        return false;
    }
    if (readOnly) {
        // Everything is in memory; the game plays on from it and nothing is written.
        CloseDb();
        readOnly_ = true;
        Log::Warning("prefs: " + file_.string() +
                     (shared ? " is in use by another copy of the game (it holds " +
                                   (dataDir / kLockFile).string() + ")"
                             : std::string(" is read-only")) +
                     "; playing from it without saving");
        return false;
    }
    return true;
}

void Prefs::CloseDb() {
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

const Prefs::Value* Prefs::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int Prefs::GetInt(std::string_view key, int def) const {
    const Value* v = Find(key);
    return v && v->type == Type::Int ? v->i : def;
}

float Prefs::GetFloat(std::string_view key, float def) const {
    const Value* v = Find(key);
    return v && v->type == Type::Float ? v->f : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
    const Value* v = Find(key);
    return std::string(v && v->type == Type::String ? std::string_view(v->s) : def);
}

bool Prefs::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

std::optional<Prefs::Type> Prefs::TypeOf(std::string_view key) const {
    const Value* v = Find(key);
    return v ? std::optional<Type>(v->type) : std::nullopt;
}

Prefs::Map::value_type* Prefs::Slot(std::string_view key, bool& created) {
    auto it = values_.find(key);
    created = it == values_.end();
    if (created) it = values_.emplace(std::string(key), Value{}).first;
    return &*it;
}

void Prefs::Retype(Value& v, Type type) {
    v.type = type;
    v.i = 0;
    v.f = 0.0f;
    v.s.clear();
}

void Prefs::MarkDirty(Map::value_type& node) {
    if (node.second.dirty) return;
    node.second.dirty = true;
    dirty_.push_back(&node);
}

void Prefs::SetInt(std::string_view key, int value) {
    bool created = false;
    auto* node = Slot(key, created);
    Value& v = node->second;
    if (!created && v.type == Type::Int && v.i == value) return;
    if (v.type != Type::Int) Retype(v, Type::Int);
    v.i = value;
    MarkDirty(*node);
}

void Prefs::SetFloat(std::string_view key, float value) {
    bool created = false;
    auto* node = Slot(key, created);
    Value& v = node->second;
    if (!created && v.type == Type::Float && SameFloat(v.f, value)) return;
    if (v.type != Type::Float) Retype(v, Type::Float);
    v.f = value;
    MarkDirty(*node);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    bool created = false;
    auto* node = Slot(key, created);
    Value& v = node->second;
    if (!created && v.type == Type::String && v.s == value) return;
    if (v.type != Type::String) Retype(v, Type::String);
    v.s.assign(value);  // reuses the buffer when it is large enough
    MarkDirty(*node);
}

void Prefs::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

std::vector<Prefs::Entry> Prefs::Entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) out.push_back({key, v.type, v.i, v.f, v.s});
    return out;
}

bool Prefs::HasPending() const {
    if (clearAll_ || !dirty_.empty()) return true;
    std::lock_guard lock(mutex_);
    return !pending_.Empty() || writerBusy_;
}

void Prefs::ClearDirty() {
    for (auto* node : dirty_) node->second.dirty = false;
    dirty_.clear();
    clearAll_ = false;
}

void Prefs::Batch::Reset() {
    clearAll = false;
    count = 0;
}

Prefs::Entry* Prefs::Batch::Find(std::string_view key) {
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].key == key) return &entries[i];
    return nullptr;
}

Prefs::Entry& Prefs::Batch::Slot(std::string_view key) {
    if (Entry* e = Find(key)) return *e;
    if (count == entries.size()) entries.emplace_back();
    Entry& e = entries[count++];
    e.key.assign(key);  // the slot's old buffers are reused
    return e;
}

bool Prefs::HandOver() {
    if (!clearAll_ && dirty_.empty()) return false;
    if (clearAll_) {
        pending_.Reset();  // whatever was waiting is deleted anyway
        pending_.clearAll = true;
    }
    for (const auto* node : dirty_) {
        const Value& v = node->second;
        Entry& e = pending_.Slot(node->first);
        e.type = v.type;
        e.i = v.i;
        e.f = v.f;
        if (v.type == Type::String) e.s.assign(v.s);
    }
    ClearDirty();
    return true;
}

void Prefs::MergeBack() {
    if (pending_.clearAll) return;  // everything that failed was deleted after it
    pending_.clearAll = writing_.clearAll;
    for (std::size_t i = 0; i < writing_.count; ++i) {
        const Entry& old = writing_.entries[i];
        if (pending_.Find(old.key)) continue;  // a newer value waits already
        Entry& e = pending_.Slot(old.key);
        e.type = old.type;
        e.i = old.i;
        e.f = old.f;
        e.s.assign(old.s);
    }
}

void Prefs::Report() {
    bool ok = true, full = false;
    std::string error;
    {
        std::lock_guard lock(mutex_);
        if (outcome_ == reported_) return;
        reported_ = outcome_;
        ok = lastOk_;
        full = lastFull_;
        if (!ok && !failing_) error = lastError_;
    }
    // Values stay in memory and pending; the next frame tries again. One line per run of failures,
    // and the full disk once (it may first fail otherwise, then for want of space).
    auto files = [this] {
        return file_.string() + " (and its log " + WithSuffix(file_, "-wal").string() + ")";
    };
    if (!ok && !failing_) failingSince_ = std::chrono::system_clock::now();
    if (!ok && !failing_ && !full)
        Log::Error("prefs: cannot save to " + files() + ": " + error + "; will retry");
    if (!ok && full && !reportedFull_)
        Log::Error("prefs: the disk is full: cannot save to " + files() +
                   "; playing on, and saving everything as soon as there is room");
    if (ok && failing_) Log::Info("prefs: saved to " + file_.string() + " again");
    failing_ = !ok;
    reportedFull_ = !ok && (reportedFull_ || full);
    if (ok && onWritten_) onWritten_();
}

void Prefs::TryReopen(bool now) {
    const auto time = std::chrono::steady_clock::now();
    if (!now && time < nextReopen_) return;
    nextReopen_ = time + kReopenInterval;
    if (!reopen_()) return;
    reopen_ = nullptr;
    StartWriters();
    // The file still holds what was loaded; memory holds that and everything since.
    clearAll_ = true;
    for (auto& node : values_) MarkDirty(node);
    failing_ = true;  // so the first good write says the game saves again
}

void Prefs::Submit() {
    if (reopen_) TryReopen(false);
    if (!Writing()) {
        // Nowhere to write to; what waits for the file to reopen stays marked, to be said at exit.
        if (!reopen_) ClearDirty();
        return;
    }
    if (CallerWrites()) {
        if (std::chrono::steady_clock::now() >= nextCallerWrite_) WriteOnCaller();
        Report();
        return;
    }
    {
        std::unique_lock lock(mutex_);
        const bool changed = clearAll_ || !dirty_.empty();
        // At most one frame is ever on its way, so a kill loses no more than that frame. The writer
        // takes far less than a frame, so at the game's pace this never waits; it waits only when
        // frames come faster than the disk (a headless run) or the log is being folded into the file.
        if (changed && lastOk_ && served_ != asked_) {
            ++framesWaited_;
            done_.wait(lock, [this] { return served_ == asked_; });
        }
        if (HandOver() || (!lastOk_ && !pending_.Empty())) {
            ++asked_;
            wake_.notify_one();
        }
    }
    Report();
}

bool Prefs::Commit() {
    if (reopen_) TryReopen(true);
    if (!Writing()) {
        if (!reopen_) ClearDirty();
        return !reopen_;  // in memory by design is no failure; waiting for room is
    }
    bool ok = true;
    if (CallerWrites()) {
        WriteOnCaller();
        ok = lastOk_ && pending_.Empty();
    } else {
        std::unique_lock lock(mutex_);
        std::uint64_t ticket = asked_;
        if (HandOver() || !pending_.Empty()) {
            ticket = ++asked_;
            wake_.notify_one();
        }
        done_.wait(lock, [&] { return served_ >= ticket; });
        ok = lastOk_ && pending_.Empty();
    }
    Report();
    return ok;
}

std::optional<Prefs::Unsaved> Prefs::NotSaved() const {
    if (!failing_ && !reopen_) return std::nullopt;
    Unsaved out;
    out.since = failingSince_;
    out.wipe = clearAll_;
    for (const auto* node : dirty_) out.keys.push_back(node->first);
    {
        std::lock_guard lock(mutex_);
        for (const Batch* batch : {&pending_, &writing_}) {
            out.wipe = out.wipe || batch->clearAll;
            for (std::size_t i = 0; i < batch->count; ++i) out.keys.push_back(batch->entries[i].key);
        }
    }
    std::sort(out.keys.begin(), out.keys.end());
    out.keys.erase(std::unique(out.keys.begin(), out.keys.end()), out.keys.end());
    if (out.keys.empty() && !out.wipe) return std::nullopt;
    return out;
}

bool Prefs::WriteMakingRoom(const Batch& batch, std::string& error, bool& full) {
    int failure = SQLITE_OK;
    if (WriteBatch(batch, error, failure)) return true;
    if ((failure & 0xff) != SQLITE_FULL) return false;
    // The log may hold most of the space: fold it into the file, cut it to nothing and try again.
    // This runs whatever state the log is in, since a failing commit never checkpoints by itself.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    error.clear();
    failure = SQLITE_OK;
    if (WriteBatch(batch, error, failure)) return true;
    full = (failure & 0xff) == SQLITE_FULL;
    return false;
}

bool Prefs::WriteBatch(const Batch& batch, std::string& error, int& failure) {
    auto run = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && error.empty()) {
            error = sqlite3_errmsg(db_);
            failure = sqlite3_extended_errcode(db_);
        }
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    bool ok = run(begin_);
    if (ok && batch.clearAll) ok = run(deleteAll_);
    for (std::size_t i = 0; ok && i < batch.count; ++i) {
        const Entry& e = batch.entries[i];
        sqlite3_bind_text(upsert_, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(e.type));
        switch (e.type) {
            case Type::Int:
                sqlite3_bind_int(upsert_, 3, e.i);
                break;
            case Type::Float:
                sqlite3_bind_double(upsert_, 3, e.f);
                break;
            case Type::String:
                sqlite3_bind_text(upsert_, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
        }
        ok = run(upsert_);
    }
    if (ok) ok = run(commit_);
    // A failed COMMIT may leave the transaction open; some errors roll it back themselves.
    if (!ok && !sqlite3_get_autocommit(db_)) run(rollback_);
    return ok;
}

}  // namespace engine
