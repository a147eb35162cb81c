#pragma once
// The preference store: integers, floats and strings by key, in one SQLite file.
//
// Every write is its own committed transaction (WAL journal, full sync), so a crash never
// loses a write that returned, and never leaves a half-written file. Keys and values go to
// SQLite as bound parameters only. A file that is not a database, or fails its integrity
// check, is moved aside (kept for inspection) and a fresh store is made in its place. Each row
// carries a checksum of its key, kind and value: a row that fails it is reported and reads as
// unset, never as a wrong value. Opening says so in the log when an existing file holds no
// preferences, and when a damaged write-ahead log cut off writes that had committed.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sortie {

class PrefStore {
public:
    // ":memory:" keeps everything in memory (tests).
    static constexpr const char* kInMemory = ":memory:";

    // Opens or creates the store at `path` (parent folders are created). Never fails: on a
    // damaged file it logs an error, renames the file to "<path>.damaged-<n>" (n 1..999) and
    // starts fresh; if the file cannot be moved, or `path` is a directory, it leaves it alone
    // and falls back to memory with an error.
    explicit PrefStore(const std::string& path = kInMemory);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A key never written (or written with another kind) reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::string& path() const { return path_; }
    bool inMemory() const { return path_ == kInMemory; }
    // Where a damaged file was moved, if this open found one.
    const std::string& movedAsideTo() const { return movedAside_; }

private:
    enum class Kind { Int = 1, Float = 2, String = 3 };
    bool OpenFile(const std::string& path, std::string& error);
    void ReportLostWrites(const std::string& path);
    bool AddChecksums(std::string& error);  // gives a store made before checksums its sums
    static std::string ColumnText(sqlite3_stmt* st, int column);
    static uint32_t RowSum(const std::string& key, int kind, int64_t i, double f,
                           const std::string& text);
    void Close();
    void Write(const std::string& key, Kind kind, int64_t i, double f, const std::string* s);
    std::optional<std::string> ReadRaw(const std::string& key, Kind kind, int64_t* i,
                                       double* f) const;

    std::string path_;
    std::string movedAside_;
    mutable std::set<std::string> reportedDamage_;  // keys whose damage was logged
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;  // owned; prepared once
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

// The default file: $XDG_DATA_HOME/sortie/prefs.db, else ~/.local/share/sortie/prefs.db.
std::string DefaultPrefsPath();

}  // namespace sortie
