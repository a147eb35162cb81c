#include "engine/prefs/pref_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace sortie {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value)";

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

}  // namespace

std::string DefaultPrefsPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "sortie" / "prefs.db").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "sortie" / "prefs.db").string();
    return "sortie-prefs.db";
}

PrefStore::PrefStore(const std::string& path) : path_(path) {
    std::string error;
    if (OpenFile(path, error)) return;
    Close();
    if (path != kInMemory && fs::exists(path)) {
        // Keep the damaged file for inspection and start a fresh one in its place.
        std::string aside;
        std::error_code ec;
        for (int n = 1; n < 1000; ++n) {
            aside = path + ".damaged-" + std::to_string(n);
            if (!fs::exists(aside)) break;
        }
        fs::rename(path, aside, ec);
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(path + suffix, ec);
        if (!ec) {
            movedAside_ = aside;
            Log::Error("Preferences file " + path + " is damaged (" + error + "); moved to " +
                       aside + ", starting a fresh store");
            if (OpenFile(path, error)) return;
            Close();
        }
    }
    Log::Error("Cannot open preferences at " + path + " (" + error +
               "); preferences will not be kept after this run");
    path_ = kInMemory;
    OpenFile(kInMemory, error);
}

PrefStore::~PrefStore() {
    Close();
}

void PrefStore::Close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    select_ = upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PrefStore::OpenFile(const std::string& path, std::string& error) {
    if (path != kInMemory) {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // The integrity check reads every page: it is what tells a damaged file from a good one.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    bool ok = sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    if (!ok) error = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (!ok) {
        if (error == "not an error") error = "integrity check failed";
        return false;
    }
    if (path != kInMemory && !Exec(db_, "PRAGMA journal_mode=WAL", error)) return false;
    if (!Exec(db_, "PRAGMA synchronous=FULL", error) || !Exec(db_, kSchema, error)) return false;
    if (sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &select_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) !=
            SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

std::optional<std::string> PrefStore::ReadRaw(const std::string& key, Kind kind, int64_t* i,
                                              double* f) const {
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_int(select_, 0) == int(kind)) {
        if (i) *i = sqlite3_column_int64(select_, 1);
        if (f) *f = sqlite3_column_double(select_, 1);
        const unsigned char* text = sqlite3_column_text(select_, 1);
        out = text ? std::string(reinterpret_cast<const char*>(text),
                                 static_cast<size_t>(sqlite3_column_bytes(select_, 1)))
                   : std::string();
    }
    sqlite3_reset(select_);
    return out;
}

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    int64_t v = 0;
    return ReadRaw(key, Kind::Int, &v, nullptr) ? static_cast<int>(v) : defaultValue;
}

float PrefStore::GetFloat(const std::string& key, float defaultValue) const {
    double v = 0;
    return ReadRaw(key, Kind::Float, nullptr, &v) ? static_cast<float>(v) : defaultValue;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto v = ReadRaw(key, Kind::String, nullptr, nullptr);
    return v ? *v : defaultValue;
}

bool PrefStore::HasKey(const std::string& key) const {
    for (Kind k : {Kind::Int, Kind::Float, Kind::String})
        if (ReadRaw(key, k, nullptr, nullptr)) return true;
    return false;
}

void PrefStore::Write(const std::string& key, Kind kind, int64_t i, double f,
                      const std::string* s) {
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, int(kind));
    if (kind == Kind::Int)
        sqlite3_bind_int64(upsert_, 3, i);
    else if (kind == Kind::Float)
        sqlite3_bind_double(upsert_, 3, f);
    else
        sqlite3_bind_text(upsert_, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(upsert_) != SQLITE_DONE)
        Log::Error("Preferences: cannot write \"" + key + "\": " + sqlite3_errmsg(db_));
    sqlite3_reset(upsert_);
}

void PrefStore::SetInt(const std::string& key, int value) {
    Write(key, Kind::Int, value, 0, nullptr);
}
void PrefStore::SetFloat(const std::string& key, float value) {
    Write(key, Kind::Float, 0, value, nullptr);
}
void PrefStore::SetString(const std::string& key, const std::string& value) {
    Write(key, Kind::String, 0, 0, &value);
}

void PrefStore::DeleteKey(const std::string& key) {
    if (!remove_) return;
    sqlite3_reset(remove_);
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(remove_);
    sqlite3_reset(remove_);
}

void PrefStore::DeleteAll() {
    std::string error;
    if (db_ && !Exec(db_, "DELETE FROM prefs", error))
        Log::Error("Preferences: cannot clear: " + error);
}

}  // namespace sortie
