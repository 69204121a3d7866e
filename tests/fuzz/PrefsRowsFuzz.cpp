// The store's rows: whatever a damaged or hand-edited save holds, the store loads what it can read
// and the game starts and plays from it. One row a line: key, type, storage class, value, split by
// tabs; the storage class is integer, real, text, blob or null, as SQLite's typeof() names it.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {

void WriteRows(const fuzz::fs::path& file, const std::string& text) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert,
                       nullptr);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string key, type, storage, value;
        if (!std::getline(fields, key, '\t') || !std::getline(fields, type, '\t') ||
            !std::getline(fields, storage, '\t'))
            continue;
        std::getline(fields, value);
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, std::strtoll(type.c_str(), nullptr, 10));
        if (storage == "integer")
            sqlite3_bind_int64(insert, 3, std::strtoll(value.c_str(), nullptr, 10));
        else if (storage == "real")
            sqlite3_bind_double(insert, 3, std::strtod(value.c_str(), nullptr));
        else if (storage == "blob")
            sqlite3_bind_blob(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        else if (storage == "null")
            sqlite3_bind_null(insert, 3);
        else
            sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path dir = fuzz::Scratch("prefs");
    const fuzz::fs::path save = dir / "save";
    fuzz::fs::remove_all(save);
    engine::Prefs::Open(save).reset();  // an empty store of ours, then the rows put in behind its back
    WriteRows(save / "prefs.db", std::string(reinterpret_cast<const char*>(data), size));

    engine::Log::ClearLines();
    app::Options options;
    options.dataDir = save;
    auto engine = app::OpenSession(options, fuzz::Assets());
    for (int frame = 0; frame < 3; ++frame) engine->Frame(1.0f / 60.0f);
    return 0;
}
