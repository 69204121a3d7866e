#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The preferences store: 32-bit ints, 32-bit floats and strings under string keys.
// Writes are visible at once and reach the disk in one transaction per Commit (one per frame),
// so a crash loses at most the frame in progress and a committed frame survives a power cut.
// A damaged or foreign file is moved aside and the store starts empty. Main thread only.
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

    // Opens or creates dataDir/prefs.db (and the folder). Never fails: a store that cannot be opened
    // at all is logged as an error and runs in memory only; a read-only one is loaded, logged, and
    // runs in memory from its values.
    static std::unique_ptr<Prefs> Open(const std::filesystem::path& dataDir);
    // A store that never touches the disk, for tests and tools.
    static std::unique_ptr<Prefs> InMemory();

    ~Prefs();  // commits what is pending
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A key stored with another type reads as absent: the default is returned.
    int GetInt(std::string_view key, int def) const;
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, std::string_view def) const;
    bool HasKey(std::string_view key) const;  // any type

    // A set replaces the key's value and type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteAll();

    // Every entry, sorted by key.
    std::vector<Entry> Entries() const;

    // True when something was written since the last successful commit.
    bool HasPending() const;
    // Writes everything pending in one transaction; does nothing when nothing is pending. On a failed
    // write the values stay pending for the next call and false is returned; it never throws.
    bool Commit();

    // False for InMemory(), for a store that could not open its file and for a read-only one.
    bool IsPersistent() const { return db_ != nullptr; }
    // The file could be read but not written (a read-only file system, folder or file): the values
    // were loaded and the store runs in memory from them.
    bool IsReadOnly() const { return readOnly_; }
    // dataDir/prefs.db, or empty for InMemory().
    const std::filesystem::path& File() const { return file_; }

  private:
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
    bool WritePending(std::string& error);

    Map values_;
    std::vector<Map::value_type*> dirty_;  // kept between commits so a steady frame does not allocate
    bool clearAll_ = false;
    bool readOnly_ = false;
    bool failing_ = false;  // the last commit failed; logged once until a commit succeeds again

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
