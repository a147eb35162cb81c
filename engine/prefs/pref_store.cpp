/*
 * Keeps typed values by key in one SQLite table and checks a row's checksum whenever it is read.
 * The constructor opens the file through OpenFile; if an existing file fails, it closes the
 * handles, moves the file aside and tries once more, ending in memory if that fails too. OpenFile
 * prepares three statements that later reads, writes and deletes share, so each use resets its
 * statement before binding. Write and ReadRaw both rely on RowSum, so a change to the bytes it
 * hashes would make existing rows read as unset.
 */
#include "engine/prefs/pref_store.h"

#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/prefs/wal_scan.h"

namespace fs = std::filesystem;

namespace sortie {
namespace {

// `sum` is the checksum of key, kind and value (RowSum); stores made before it existed get it
// added, computed from the rows as they are.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value,"
    " sum INTEGER)";

// Leaves error untouched on success. The message is copied before it is released; SQLite allocated
// it, so sqlite3_free must release it, and that accepts null.
bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

// The first value of a one-row query; nullopt if it fails or has no row.
std::optional<std::string> QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        // A NULL column still counts as a row, so it gives an empty string and not nullopt.
        out = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    return out;
}

// The first free "<path>.damaged-<n>"; empty when all are taken.
std::string AsideName(const std::string& path) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        // A name whose existence cannot be determined is skipped as if it were taken.
        if (!fs::exists(aside, ec) && !ec) return aside;
    }
    return {};
}

}  // namespace

// CRC-32 over the key, one kind byte, then the value: eight little-endian bytes for a number, the
// raw text for a string. Arguments that the kind does not use are ignored, so callers can pass all
// three forms of a column. Int 258 fills head with 1, 2, 1 and six zeros.
uint32_t PrefStore::RowSum(const std::string& key, int kind, int64_t i, double f,
                           const std::string& text) {
    uLong sum = crc32(0L, Z_NULL, 0);
    sum = crc32(sum, reinterpret_cast<const Bytef*>(key.data()), static_cast<uInt>(key.size()));
    unsigned char head[9] = {static_cast<unsigned char>(kind)};
    // A float is hashed by its bit pattern; converting it to an integer would make 0.25 and 0.5
    // both count as 0.
    const uint64_t bits = kind == int(Kind::Float) ? std::bit_cast<uint64_t>(f) : uint64_t(i);
    for (int b = 0; b < 8; ++b) head[1 + b] = static_cast<unsigned char>(bits >> (8 * b));
    if (kind != int(Kind::String)) return static_cast<uint32_t>(crc32(sum, head, sizeof head));
    sum = crc32(sum, head, 1);
    return static_cast<uint32_t>(
        crc32(sum, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

std::string DefaultPrefsPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "sortie" / "prefs.db").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "sortie" / "prefs.db").string();
    // Without a usable variable the name is relative, so the file lands in the working directory.
    return "sortie-prefs.db";
}

PrefStore::PrefStore(const std::string& path) : path_(path) {
    std::string error;
    std::error_code ec;
    // A directory has to be caught first, or the recovery below would rename it aside like a
    // damaged file.
    if (path != kInMemory && fs::is_directory(path, ec)) {
        Log::Error("Preferences path " + path +
                   " is a directory, not a file; preferences will not be kept after this run");
        // inMemory() compares path_, so it has to name the store that is really open.
        path_ = kInMemory;
        OpenFile(kInMemory, error);
        return;
    }
    if (OpenFile(path, error)) return;
    // A failed OpenFile can leave a connection and statements behind; they are released before the
    // file is renamed and before the next open overwrites db_.
    Close();
    if (path != kInMemory && fs::exists(path, ec)) {
        // Keep the damaged file (and its log) for inspection and start a fresh one in its place.
        const std::string aside = AsideName(path);
        std::error_code moved;
        // Running out of names is turned into an error code so that it shares the fallback below
        // with a failed rename.
        if (aside.empty())
            moved = std::make_error_code(std::errc::file_exists);
        else
            fs::rename(path, aside, moved);
        if (moved) {
            Log::Error("Preferences file " + path + " is damaged (" + error +
                       ") and could not be moved aside (" +
                       (aside.empty() ? "every name up to .damaged-999 is taken"
                                      : "to " + aside + ": " + moved.message()) +
                       "); it is left as it is and preferences will not be kept after this run");
            path_ = kInMemory;
            OpenFile(kInMemory, error);
            return;
        }
        // SQLite finds a log by its database's name, so the log is renamed to match. The -shm file
        // is only an index rebuilt from the log and can go. Either may be absent, so errors are
        // ignored.
        fs::rename(path + "-wal", aside + "-wal", ec);
        fs::remove(path + "-shm", ec);
        movedAside_ = aside;
        Log::Error("Preferences file " + path + " is damaged (" + error + "); moved to " + aside +
                   ", starting a fresh store");
        if (OpenFile(path, error)) return;
        Close();
    }
    // Reached when the fresh store fails too, or when nothing existed at the path to move, for
    // example because its folder cannot be created.
    Log::Error("Cannot open preferences at " + path + " (" + error +
               "); preferences will not be kept after this run");
    path_ = kInMemory;
    OpenFile(kInMemory, error);
}

PrefStore::~PrefStore() {
    Close();
}

// Statements go first, because sqlite3_close refuses while one is still open. Clearing the
// pointers allows a second call and makes reads, writes and deletes do nothing until the next
// OpenFile.
void PrefStore::Close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    select_ = upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Opens and checks the database, brings its table up to date and prepares the statements. On
// false, error holds the reason and whatever was opened stays in the members for the caller to
// Close.
bool PrefStore::OpenFile(const std::string& path, std::string& error) {
    const bool onDisk = path != kInMemory;
    std::error_code ec;
    // Existence and size are taken before opening, which can itself create the file.
    const bool existed = onDisk && fs::exists(path, ec);
    const auto bytes = existed ? fs::file_size(path, ec) : 0;
    if (onDisk) {
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, unless it could not allocate one.
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    // Waits up to two seconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // The integrity check reads every page: it is what tells a damaged file from a good one.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    // A failing step says why (e.g. "file is not a database"); a failing check says what it
    // found in its first row.
    const int step = sqlite3_step(check);
    const unsigned char* verdict = step == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    bool ok = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
    if (!ok) {
        error = verdict ? "integrity check: " + std::string(reinterpret_cast<const char*>(verdict))
                        : sqlite3_errmsg(db_);
        // The check's report can span several lines; this keeps the log entry on one.
        std::replace(error.begin(), error.end(), '\n', ' ');
    }
    // verdict points into this statement's memory, so it is finalized only after the text has been
    // copied.
    sqlite3_finalize(check);
    if (!ok) return false;
    if (onDisk && !Exec(db_, "PRAGMA journal_mode=WAL", error)) return false;
    // Has to run before the schema and checksum writes below, which could overwrite the damaged
    // log.
    if (onDisk) ReportLostWrites(path);
    const bool hadTable =
        QueryText(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'")
            .has_value();
    if (existed && !hadTable)
        Log::Warning("Preferences file " + path + " holds no preferences (" +
                     (bytes == 0 ? std::string("it is empty") : "no preference table") +
                     "); starting with none");
    if (!Exec(db_, "PRAGMA synchronous=FULL", error) || !Exec(db_, kSchema, error)) return false;
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it was, so only such a table can lack
    // the sum column. The statements below name that column and would not prepare without it.
    if (hadTable && !AddChecksums(error)) return false;
    if (sqlite3_prepare_v2(db_, "SELECT kind, value, sum FROM prefs WHERE key = ?1", -1, &select_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, kind, value, sum) VALUES(?1, ?2, ?3, ?4) "
                           "ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3, sum = ?4",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) !=
            SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

// The passive checkpoint is used for the count of frames SQLite accepted. With 10 accepted of 14
// and three commit frames among the last four, the report names frame 11 of 14 and 2 or more lost
// writes; one is subtracted as possibly still in flight. A single dropped commit is not reported.
void PrefStore::ReportLostWrites(const std::string& path) {
    int logFrames = 0, checkpointed = 0;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                  &checkpointed) != SQLITE_OK)
        return;
    const WalScan scan = ScanWal(path + "-wal", logFrames);
    if (!scan.LostWrites()) return;
    // Keep the log for inspection: the next write starts it over.
    std::error_code ec;
    const std::string aside = AsideName(path + "-wal");
    if (!aside.empty()) fs::copy_file(path + "-wal", aside, ec);
    Log::Error("Preferences file " + path + ": its write-ahead log is damaged at frame " +
               std::to_string(logFrames + 1) + " of " + std::to_string(scan.frames) + "; " +
               std::to_string(scan.droppedCommits - 1) +
               " or more committed writes after it are lost and older values are back" +
               (aside.empty() || ec ? std::string() : " (the log is kept as " + aside + ")"));
}

// Does nothing if the column is there; otherwise adds it and fills in each row's sum inside one
// transaction.
bool PrefStore::AddChecksums(std::string& error) {
    if (QueryText(db_, "SELECT 1 FROM pragma_table_info('prefs') WHERE name = 'sum'")) return true;
    if (!Exec(db_, "ALTER TABLE prefs ADD COLUMN sum INTEGER", error)) return false;
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* set = nullptr;
    bool ok = Exec(db_, "BEGIN", error) &&
              sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr) ==
                  SQLITE_OK &&
              sqlite3_prepare_v2(db_, "UPDATE prefs SET sum = ?2 WHERE key = ?1", -1, &set,
                                 nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(rows) == SQLITE_ROW) {
        const std::string key = ColumnText(rows, 0);
        const int kind = sqlite3_column_int(rows, 1);
        const uint32_t sum = RowSum(key, kind, sqlite3_column_int64(rows, 2),
                                    sqlite3_column_double(rows, 2), ColumnText(rows, 2));
        sqlite3_bind_text(set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        // Bound as 64 bits because a sum can exceed the int range: 4000000000 would turn negative
        // as a 32-bit int.
        sqlite3_bind_int64(set, 2, sum);
        ok = sqlite3_step(set) == SQLITE_DONE;
        sqlite3_reset(set);
    }
    // The message is taken here, before finalizing and rolling back can replace it.
    if (!ok && error.empty()) error = sqlite3_errmsg(db_);
    sqlite3_finalize(rows);
    sqlite3_finalize(set);
    // The comma expression makes a failure return false whatever ROLLBACK itself returns.
    return ok ? Exec(db_, "COMMIT", error) : (Exec(db_, "ROLLBACK", error), false);
}

// Takes the length from SQLite, so text with embedded zero bytes stays whole. The byte count is
// asked for after the text, since it describes the converted form.
std::string PrefStore::ColumnText(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(st, column)))
                : std::string();
}

// Returns the value as text when an intact row of the wanted kind exists, and only then writes i
// and f, either of which may be null. Although const, it steps the shared select_, so calls must
// not overlap.
std::optional<std::string> PrefStore::ReadRaw(const std::string& key, Kind kind, int64_t* i,
                                              double* f) const {
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(select_) == SQLITE_ROW) {
        const int rowKind = sqlite3_column_int(select_, 0);
        const int64_t iv = sqlite3_column_int64(select_, 1);
        const double fv = sqlite3_column_double(select_, 1);
        std::string text = ColumnText(select_, 1);
        // A NULL sum would read as 0, so it is told apart from a stored one and treated as damage.
        const bool summed = sqlite3_column_type(select_, 2) != SQLITE_NULL;
        const auto stored = static_cast<uint32_t>(sqlite3_column_int64(select_, 2));
        // The sum uses the row's own kind, so asking for another kind is a plain miss and not
        // reported as damage.
        if (!summed || stored != RowSum(key, rowKind, iv, fv, text)) {
            // insert succeeds only the first time, so a key is logged once per store object
            // however often it is read.
            if (reportedDamage_.insert(key).second)
                Log::Error("Preferences file " + path_ + ": the stored value of \"" + key +
                           "\" is damaged (its checksum does not match); it reads as unset");
        } else if (rowKind == int(kind)) {
            if (i) *i = iv;
            if (f) *f = fv;
            out = std::move(text);
        }
    }
    // Ends the read that a SELECT stopped at its first row would otherwise hold open.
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

// ReadRaw matches one kind at a time, so all three are tried. A damaged row counts as absent, in
// line with the getters.
bool PrefStore::HasKey(const std::string& key) const {
    for (Kind k : {Kind::Int, Kind::Float, Kind::String})
        if (ReadRaw(key, k, nullptr, nullptr)) return true;
    return false;
}

// Replaces kind and value together: after SetInt 7, SetFloat 0.5 on the same key makes GetInt
// return its default. s must be non-null for a string and is not read for the numeric kinds'
// value.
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
    sqlite3_bind_int64(upsert_, 4, RowSum(key, int(kind), i, f, s ? *s : std::string()));
    if (sqlite3_step(upsert_) != SQLITE_DONE)
        Log::Error("Preferences: cannot write \"" + key + "\": " + sqlite3_errmsg(db_));
    sqlite3_reset(upsert_);
}

void PrefStore::SetInt(const std::string& key, int value) {
    Write(key, Kind::Int, value, 0, nullptr);
}
// Widening a float to double is exact, so GetFloat's cast back gives the same number.
void PrefStore::SetFloat(const std::string& key, float value) {
    Write(key, Kind::Float, 0, value, nullptr);
}
void PrefStore::SetString(const std::string& key, const std::string& value) {
    Write(key, Kind::String, 0, 0, &value);
}

// Deleting a key that is not there changes nothing.
void PrefStore::DeleteKey(const std::string& key) {
    if (!remove_) return;
    sqlite3_reset(remove_);
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(remove_);
    sqlite3_reset(remove_);
}

// Empties the table but does not drop it, so the prepared statements keep working.
void PrefStore::DeleteAll() {
    std::string error;
    if (db_ && !Exec(db_, "DELETE FROM prefs", error))
        Log::Error("Preferences: cannot clear: " + error);
}

}  // namespace sortie
