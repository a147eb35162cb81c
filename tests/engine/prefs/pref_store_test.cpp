#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using namespace sortie;

namespace {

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
    EXPECT_TRUE(capture.Contains("damaged"));
    s.SetInt("k", 1);
    EXPECT_EQ(PrefStore(file).GetInt("k"), 1);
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
        for (int i = 0;; ++i) {
            s.SetInt("key" + std::to_string(i % 500), i);
            s.SetString("last", std::to_string(i));
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(fds[1]);
    int last = -1, v = 0;
    while (last < 300 && read(fds[0], &v, sizeof v) == sizeof v) last = v;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;  // reports made before the kill
    close(fds[0]);
    ASSERT_GE(last, 300);

    PrefStore s(file);
    EXPECT_TRUE(s.movedAsideTo().empty()) << "the file must open cleanly";
    EXPECT_GE(std::stoi(s.GetString("last")), last);
    for (int i = std::max(0, last - 499); i <= last; ++i)
        EXPECT_GE(s.GetInt("key" + std::to_string(i % 500)), i) << "write " << i << " lost";
}
