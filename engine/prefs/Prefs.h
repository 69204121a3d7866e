#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace prefs_detail {
// Where there are no threads, the caller writes.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif
}  // namespace prefs_detail

// The preferences store: 32-bit ints, 32-bit floats and strings under string keys.
// Writes are visible at once. Each frame's changes are handed to a writer thread (Submit), which
// writes them in one transaction, so frames do not wait for the disk. At most one frame is on its
// way at a time (a frame waits only if the previous one is still being written), so a killed process
// loses at most that frame. A second thread syncs the log about once a second, so a power cut loses
// at most that last second, and never corrupts the file; it also folds the log into the file on a
// connection of its own, so the writer goes on writing frames meanwhile.
// A damaged or foreign file is moved aside and the store starts empty. While a store writes its
// folder, it holds prefs.lock there: a second store on the same folder (another copy of the game)
// loads the file and runs in memory from it, as a read-only one does. The calls below are for one
// thread (the main thread); the writer threads are the store's own.
// Where there are no threads (the web), the caller's thread writes instead, at most once a second
// between frames: there the file lives in memory and the caller keeps the folder (SetOnWritten).
class Prefs {
  public:
    enum class Type { Int = 0, Float = 1, String = 2 };

    struct Entry {
        std::string key;
        Type type = Type::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };

    // Who writes to the file: the store's own threads, or the thread that calls Submit and Commit.
    enum class Writer { Threads, Caller };
    static constexpr Writer kPlatformWriter = prefs_detail::kThreads ? Writer::Threads : Writer::Caller;
    // How often Submit writes when the caller writes; Commit always does.
    static constexpr std::chrono::milliseconds kCallerInterval{1000};

    // Opens or creates dataDir/prefs.db (and the folder). Never fails: a store that cannot be opened
    // at all (or what is there is not a file) is logged as an error and runs in memory only; a
    // read-only one, or one whose folder another store holds, is loaded, logged, and runs in memory
    // from its values.
    static std::unique_ptr<Prefs> Open(const std::filesystem::path& dataDir, Writer writer = kPlatformWriter,
                                       std::chrono::milliseconds callerInterval = kCallerInterval);
    // A store that never touches the disk, for tests and tools.
    static std::unique_ptr<Prefs> InMemory();

    ~Prefs();  // commits what is pending
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A key stored with another type reads as absent: the default is returned.
    int GetInt(std::string_view key, int def) const;
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, std::string_view def) const;
    bool HasKey(std::string_view key) const;                 // any type
    std::optional<Type> TypeOf(std::string_view key) const;  // none when absent

    // A set replaces the key's value and type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteAll();

    // Every entry, sorted by key.
    std::vector<Entry> Entries() const;

    // True when something was written since the last successful commit.
    bool HasPending() const;
    // Hands everything pending to the writer thread and returns at once: the end of a frame. Also
    // asks for a retry of a write that failed. Allocates nothing once the store has settled.
    void Submit();
    // Writes everything pending in one transaction and waits until it is written; returns at once
    // when nothing is pending. On a failed write the values stay pending for the next call and false
    // is returned; it never throws.
    bool Commit();

    // What the file lacks of what is in memory once commits have failed: the keys whose values were
    // not written, sorted, whether a DeleteAll was not, and since when the writes have failed.
    struct Unsaved {
        std::vector<std::string> keys;
        bool wipe = false;
        std::chrono::system_clock::time_point since;
    };
    // None while every write has reached the file, and for a store that writes nowhere by design.
    std::optional<Unsaved> NotSaved() const;

    // Called on the caller's thread, from Submit or Commit, once a write has reached the file.
    void SetOnWritten(std::function<void()> onWritten) { onWritten_ = std::move(onWritten); }

    // Frames whose Submit waited for the frame before to be written: the disk holding up play.
    std::uint64_t FramesWaited() const { return framesWaited_; }

    // False for InMemory(), for a store that could not open its file and for a read-only one.
    bool IsPersistent() const { return db_ != nullptr; }
    // The file could be read but not written (a read-only file system, folder or file): the values
    // were loaded and the store runs in memory from them.
    bool IsReadOnly() const { return readOnly_; }
    // dataDir/prefs.db, or empty for InMemory().
    const std::filesystem::path& File() const { return file_; }

  private:
    // Changes on their way to the file: what the writer takes in one transaction.
    struct Batch {
        bool clearAll = false;
        std::vector<Entry> entries;  // the first `count` are live; the rest keep their buffers
        std::size_t count = 0;

        bool Empty() const { return !clearAll && count == 0; }
        void Reset();
        Entry* Find(std::string_view key);
        Entry& Slot(std::string_view key);  // the key's entry, added when absent
    };

    struct Value {
        Type type = Type::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
        bool dirty = false;
    };
    using Map = std::map<std::string, Value, std::less<>>;

    Prefs() = default;
    bool OpenFile(const std::filesystem::path& dataDir);
    void CloseDb();
    const Value* Find(std::string_view key) const;
    Map::value_type* Slot(std::string_view key, bool& created);
    static void Retype(Value& v, Type type);
    void MarkDirty(Map::value_type& node);
    void ClearDirty();
    bool HandOver();  // moves this thread's pending changes into the writer's batch; under the lock
    void Report();    // logs a change of the writer's fortune; outside the lock
    // A store loaded from a file it could not open for writing (a full disk) tries again, at most
    // once a kReopenInterval unless `now`; once it can, everything in memory is written.
    void TryReopen(bool now);
    // The caller's thread writes: no writer threads, and a file open for writing.
    bool CallerWrites() const { return writerKind_ == Writer::Caller && db_ != nullptr; }
    // Takes prefs.lock in the folder; false when another store holds it.
    bool LockFolder(const std::filesystem::path& dataDir);
    bool Writing() const { return writer_.joinable() || CallerWrites(); }
    void StartWriters();
    void StopWriters();
    void WriterLoop();
    // One attempt at the taken batch, and its outcome; the writer thread holds the lock for Settle.
    bool WriteTaken(std::string& error, bool& full);
    void Settle(bool ok, bool full, std::string error);
    void WriteOnCaller();
    void SyncLoop();
    // Called by SQLite on the writer thread after each commit, with the log's length in pages.
    static int LogGrew(void* self, sqlite3* db, const char* name, int pages);
    bool WriteBatch(const Batch& batch, std::string& error, int& failure);
    // WriteBatch, and on a full disk once more after giving the log's space back. `full`: the disk
    // stayed full.
    bool WriteMakingRoom(const Batch& batch, std::string& error, bool& full);
    void MergeBack();  // a failed batch goes back under anything newer; under the lock

    Map values_;
    std::vector<Map::value_type*> dirty_;  // kept between commits so a steady frame does not allocate
    bool clearAll_ = false;
    bool readOnly_ = false;
    std::function<bool()> reopen_;  // opens the file for writing again; set while that is awaited
    std::chrono::steady_clock::time_point nextReopen_;
    bool failing_ = false;  // the last commit failed; logged once until a commit succeeds again
    std::chrono::system_clock::time_point failingSince_;  // when the writes began to fail
    bool reportedFull_ = false;   // the full disk was said; said once until a commit succeeds again
    std::uint64_t reported_ = 0;  // the writer's outcome last logged
    std::uint64_t framesWaited_ = 0;
    std::function<void()> onWritten_;

    Writer writerKind_ = kPlatformWriter;
    std::chrono::milliseconds callerInterval_ = kCallerInterval;
    std::chrono::steady_clock::time_point nextCallerWrite_;

    std::filesystem::path file_;
    int lockFd_ = -1;  // prefs.lock, held while the store may write
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;

    // Shared with the writer threads, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // work for the writer, or time to stop
    std::condition_variable done_;      // the writer finished an attempt
    std::condition_variable syncWake_;  // time for the sync thread to fold the log, or to stop
    Batch pending_;                     // handed over, not yet taken
    Batch writing_;                     // the writer's; empty between attempts
    bool writerBusy_ = false;
    bool stop_ = false;
    bool foldDue_ = false;            // the log has grown long enough to be folded into the file
    bool folding_ = false;            // a thread is folding the log: one at a time
    std::condition_variable folded_;  // a fold ended
    std::uint64_t asked_ = 0;         // hand-overs and retries asked for
    std::uint64_t served_ = 0;        // of those, how many the writer has attempted
    std::uint64_t outcome_ = 0;       // counts attempts, so a change is seen once
    bool lastOk_ = true;
    bool lastFull_ = false;  // the last attempt failed for want of disk space
    std::string lastError_;
    std::uint64_t written_ = 0;  // transactions written, for the sync thread
    std::thread writer_;
    std::thread syncer_;
    int walFd_ = -1;
    int checkpointPages_ = 0;        // the log's length in pages at which the sync thread folds it
    int writerCheckpointPages_ = 0;  // and at which the writer does, when the sync thread lags
    sqlite3* folder_ = nullptr;  // the sync thread's connection, for folding the log; none: the writer folds
};

}  // namespace engine
