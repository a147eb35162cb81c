/*
 * Checks that a preference store keeps typed values by key and that a bad file costs as little as
 * possible. Most tests follow one path: write a file through a store or by hand, close it, damage
 * or replace its bytes, then open a store on it while a LogCapture listens. The outcome is read
 * from the values, from inMemory() and movedAsideTo(), and from the log. The capture has to exist
 * before the store opens, because damage to the file is reported during opening. The last test
 * kills a writing process to check that committed writes survive.
 */
#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using namespace sortie;

namespace {

// A directory named after the process and the running test, so parallel runs do not collide; it
// can be made just while a test is running. Declare it before any store that uses it: locals are
// destroyed in reverse order, so the store closes its file before the directory is removed.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("sortie-prefs-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(PrefStore, UnwrittenKeysReadAsDefaultsAndKindsStaySeparate) {
    PrefStore s;
    EXPECT_EQ(s.GetInt("coins"), 0);
    EXPECT_EQ(s.GetFloat("volume"), 0.0f);
    EXPECT_EQ(s.GetString("nick"), "");
    EXPECT_EQ(s.GetInt("coins", 7), 7);
    s.SetInt("coins", 120);
    // Quotes and SQL in a value must come back unchanged, as plain data.
    s.SetString("nick", "Ann's \"quote\"; DROP TABLE prefs; --");
    s.SetFloat("volume", 0.25f);
    EXPECT_EQ(s.GetInt("coins"), 120);
    EXPECT_EQ(s.GetString("nick"), "Ann's \"quote\"; DROP TABLE prefs; --");
    EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.25f);
    // Reading a key as another kind gives the default, as with an unwritten key.
    EXPECT_EQ(s.GetString("coins"), "");
    EXPECT_EQ(s.GetInt("nick"), 0);
    s.SetString("coins", "many");  // a rewrite may change the kind
    EXPECT_EQ(s.GetInt("coins"), 0);
    EXPECT_TRUE(s.HasKey("coins"));
    s.DeleteKey("coins");
    EXPECT_FALSE(s.HasKey("coins"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("nick"));
}

TEST(PrefStore, ValuesSurviveReopen) {
    TempDir dir;
    // The folder "sub" does not exist yet, so the store has to create it.
    const std::string file = (dir.path / "sub" / "prefs.db").string();
    {
        PrefStore s(file);
        s.SetInt("Level", 3);
        s.SetString("Name", "Kay");
    }
    PrefStore again(file);
    EXPECT_EQ(again.GetInt("Level"), 3);
    EXPECT_EQ(again.GetString("Name"), "Kay");
    EXPECT_FALSE(again.inMemory());
}

TEST(PrefStore, DamagedFileIsKeptAsideAndAFreshStoreOpens) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.db").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just some text that fills a page............";
    }
    LogCapture capture;
    PrefStore s(file);
    EXPECT_FALSE(s.inMemory());
    ASSERT_FALSE(s.movedAsideTo().empty());
    EXPECT_TRUE(fs::exists(s.movedAsideTo()));
    EXPECT_TRUE(capture.Contains("is damaged (file is not a database); moved to"));
    s.SetInt("k", 1);
    // Opens a second store while the first is still open, so the write must have reached the file
    // without waiting for a close.
    EXPECT_EQ(PrefStore(file).GetInt("k"), 1);
}

// Returns an empty string if the file cannot be opened, so callers check the size or content
// before they index into it.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& file, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, so the bytes are written and
    // the file closed before the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Changes the first copy of `from` in the file to `to` (same length).
void Patch(const std::string& file, const std::string& from, const std::string& to) {
    std::string bytes = ReadBytes(file);
    const size_t at = bytes.find(from);
    // A fatal assertion returns from Patch alone; the calling test goes on.
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, to.size(), to);
    WriteBytes(file, bytes);
}

TEST(PrefStore, ADamagedValueIsReportedAndReadsAsUnset) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.db").string();
    {
        PrefStore s(file);
        s.SetString("Nick", "Kestrel-31");
        s.SetString("Map", "Harbour");
    }
    // Three bytes of the value change; the pages stay well formed.
    Patch(file, "Kestrel-31", "Kestrel-94");
    LogCapture log;
    PrefStore s(file);
    EXPECT_TRUE(s.movedAsideTo().empty()) << "the file itself is sound";
    EXPECT_EQ(s.GetString("Nick", "none"), "none");
    EXPECT_FALSE(s.HasKey("Nick"));
    EXPECT_EQ(s.GetString("Map"), "Harbour");
    // The value is read twice above, by GetString and by HasKey, but the damage is reported once.
    EXPECT_EQ(log.Count(LogLevel::Error, "the stored value of \"Nick\" is damaged"), 1);
    s.SetString("Nick", "Heron");  // a new write is whole again
    EXPECT_EQ(PrefStore(file).GetString("Nick"), "Heron");
}

TEST(PrefStore, AFileThatFailsItsIntegrityCheckSaysWhatFailed) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.db").string();
    {
        PrefStore s(file);
        // Enough rows to fill more than three pages of 4096 bytes, so that page 3 exists.
        for (int i = 0; i < 200; ++i) s.SetString("key" + std::to_string(i), std::string(50, 'x'));
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Pages count from 1, so page 3 starts at 2 * 4096 = 8192. Bytes 3 and 4 of a b-tree page hold
    // its cell count, high byte first; 0x7f there claims at least 32512 cells.
    bytes[2 * 4096 + 3] = 0x7f;  // page 3 claims more cells than it can hold
    WriteBytes(file, bytes);
    LogCapture log;
    PrefStore s(file);
    EXPECT_FALSE(s.movedAsideTo().empty());
    EXPECT_TRUE(log.Contains("is damaged (integrity check: *** in database main *** Page 3:"));
    // This is SQLite's text for the result code SQLITE_ROW. The log must give what the check
    // found, not the code of the step that returned it.
    EXPECT_FALSE(log.Contains("another row available"));
}

TEST(PrefStore, StartingEmptyOverAnExistingFileIsReported) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.db").string();
    // SQLite opens a file of zero bytes as a new database, so without a message the loss of
    // earlier preferences would go unnoticed.
    WriteBytes(file, "");
    LogCapture log;
    PrefStore s(file);
    EXPECT_FALSE(s.inMemory());
    EXPECT_TRUE(log.Contains("Preferences file " + file + " holds no preferences (it is empty)"));
    s.SetInt("Coins", 5);
    // Drops the first report, so that the last check sees just what the reopening logs.
    log.Clear();
    EXPECT_EQ(PrefStore(file).GetInt("Coins"), 5);
    EXPECT_FALSE(log.Contains("holds no preferences"));
}

TEST(PrefStore, ADirectoryAtThePathIsRefusedAndLeftAlone) {
    TempDir dir;
    const fs::path folder = dir.path / "prefs.db";
    fs::create_directories(folder);
    std::ofstream(folder / "keep.txt") << "mine";
    LogCapture log;
    PrefStore s(folder.string());
    EXPECT_TRUE(s.inMemory());
    EXPECT_TRUE(log.Contains("is a directory, not a file"));
    EXPECT_TRUE(fs::exists(folder / "keep.txt"));
    // One entry means that the folder was not renamed and that nothing was created beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(PrefStore, ADamagedFileThatCannotBeMovedAsideIsReportedAsSuch) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.db").string();
    WriteBytes(file, "not a database either, but long enough to be looked at as one.....");
    // Takes the names from .damaged-1 to .damaged-999, leaving the store no free name to move the
    // file to. It then has to work in memory and leave the damaged file where it is.
    for (int n = 1; n < 1000; ++n) WriteBytes(file + ".damaged-" + std::to_string(n), "older");
    LogCapture log;
    PrefStore s(file);
    EXPECT_TRUE(s.inMemory());
    EXPECT_TRUE(s.movedAsideTo().empty());
    EXPECT_TRUE(log.Contains("could not be moved aside"));
    EXPECT_FALSE(log.Contains("moved to"));
    EXPECT_EQ(ReadBytes(file + ".damaged-999"), "older");  // nothing kept earlier is overwritten
    EXPECT_NE(ReadBytes(file).find("not a database either"), std::string::npos);
}

// A store with writes still in its log, copied as a crash would leave it, then one byte of a
// frame in the middle of the log changed: SQLite drops that frame and every later one.
TEST(PrefStore, ADamagedWriteAheadLogThatLosesCommittedWritesIsReported) {
    TempDir dir;
    const std::string live = (dir.path / "live.db").string();
    const std::string file = (dir.path / "prefs.db").string();
    {
        PrefStore s(live);
        // Rewrites a single key, so the value that survives tells how far the log could be
        // replayed; the last one written is 232.
        for (int i = 0; i < 233; ++i) s.SetInt("Commit", i);
        // Both files are copied while the store is open, because closing the last connection would
        // move the log into the database and delete it.
        fs::copy_file(live, file);
        fs::copy_file(live + "-wal", file + "-wal");
    }
    std::string wal = ReadBytes(file + "-wal");
    // The log's header holds the page size as a big-endian number in bytes 8 to 11; these are its
    // two low bytes.
    const size_t pageSize = (uint8_t(wal[10]) << 8) | uint8_t(wal[11]);
    // The header takes 32 bytes and each frame is a 24-byte header plus one page. With pages of
    // 4096 bytes, frame 100, counted from 0, starts at 32 + 100 * 4120 = 412032.
    const size_t frame100 = 32 + 100 * (24 + pageSize);
    ASSERT_GT(wal.size(), frame100 + 24 + pageSize);
    // Changes a byte in the middle of the frame's page, so the frame's checksum no longer matches.
    // The checksums are cumulative, so the frames after it cannot be accepted either.
    wal[frame100 + 24 + pageSize / 2] ^= 0x5a;
    WriteBytes(file + "-wal", wal);
    {
        LogCapture log;
        PrefStore s(file);
        EXPECT_LT(s.GetInt("Commit"), 232);
        EXPECT_TRUE(log.Contains("its write-ahead log is damaged at frame"));
        EXPECT_TRUE(log.Contains("committed writes after it are lost"));
    }
}

TEST(PrefStore, AStoreFromBeforeChecksumsKeepsItsValues) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.db").string();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Builds the table by hand without a checksum column. Kinds 1, 2 and 3 are read back below
        // as int, float and string.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
                               "NOT NULL, value); INSERT INTO prefs VALUES('Level', 1, 4), "
                               "('Volume', 2, 0.5), ('Name', 3, 'Kay')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    PrefStore s(file);
    EXPECT_EQ(s.GetInt("Level"), 4);
    EXPECT_FLOAT_EQ(s.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(s.GetString("Name"), "Kay");
    // A value without a checksum must not be taken for a damaged one.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A child writes keys as fast as it can and reports each committed write through a pipe; it is
// killed with SIGKILL mid-stream. Every write it reported must be in the reopened file.
TEST(PrefStore, SurvivesAProcessKilledInTheMiddleOfWrites) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.db").string();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PrefStore s(file);
        // The loop has no end: the child leaves through the kill, or through _exit when the pipe
        // fails. _exit keeps it from running on into the rest of the test program as a second copy
        // of the parent.
        for (int i = 0;; ++i) {
            s.SetInt("key" + std::to_string(i % 500), i);
            s.SetString("last", std::to_string(i));
            // Sent after both setters have returned, so a number in the pipe stands for writes
            // that must survive.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent must close its own writing end, or the read loop after the kill would wait
    // forever and not see the end of the pipe.
    close(fds[1]);
    int last = -1, v = 0;
    while (last < 300 && read(fds[0], &v, sizeof v) == sizeof v) last = v;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;  // reports made before the kill
    close(fds[0]);
    ASSERT_GE(last, 300);

    // A log that ends in the write the kill interrupted is not damage.
    LogCapture log;
    PrefStore s(file);
    EXPECT_TRUE(s.movedAsideTo().empty()) << "the file must open cleanly";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // May be greater than last, as the child can be killed between a write and its report.
    EXPECT_GE(std::stoi(s.GetString("last")), last);
    // The keys repeat every 500 writes, so just the latest 500 can be checked. With last = 620 the
    // loop starts at 121, because write 120 was replaced by write 620 under the same key. A key
    // may hold a later number than i if the child wrote on before it died.
    for (int i = std::max(0, last - 499); i <= last; ++i)
        EXPECT_GE(s.GetInt("key" + std::to_string(i % 500)), i) << "write " << i << " lost";
}
