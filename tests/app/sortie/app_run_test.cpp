// The game executable as a user runs it: flags, exit codes, the stats file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode;
    std::string output;
};

// Runs sortie with `args` and no display; stdout and stderr are captured.
RunResult Sortie(const std::string& args) {
    const fs::path out =
        fs::temp_directory_path() / ("sortie-run-" + std::to_string(getpid()) + ".txt");
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CACHE_HOME=" +
                            (fs::temp_directory_path() / "sortie-test-cache").string() + " " +
                            SORTIE_EXE + " " + args + " > " + out.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(SortieExecutable, HeadlessRunWritesStats) {
    const fs::path dir = fs::temp_directory_path() / ("sortie-app-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path stats = dir / "out.json";
    RunResult r = Sortie("--headless --frames 300 --fixed-dt 0.0166 --seed 3 --stats " +
                         stats.string() + " --prefs " + (dir / "prefs.db").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(stats);
    auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["frames"], 300);
    EXPECT_GT(j["objectsAlive"].get<int>(), 0);
    for (const char* p : {"p50", "p90", "p99", "max"})
        EXPECT_TRUE(j["frameTimeMs"].contains(p)) << p;
    fs::remove_all(dir);
}

TEST(SortieExecutable, ExplainsWhatIsWrong) {
    struct Case {
        const char* args;
        int exitCode;
        const char* says;
    } cases[] = {
        {"--frames 1", 1, "needs a display"},
        {"--bogus", 2, "unknown option \"--bogus\""},
        {"--headless --frames", 2, "--frames needs a value"},
        {"--headless --frames -3", 2, "--frames must be 0 or more"},
        {"--headless --fixed-dt nan", 2, "bad value for --fixed-dt"},
        {"--headless --screenshot x.png", 2, "--screenshot needs a window"},
        {"--headless --frames 1 --scene Nowhere", 1, "Scene \"Nowhere\""},
        {"--headless --frames 1 --input /nonexistent/input.json", 1, "input.json"},
    };
    for (const Case& c : cases) {
        RunResult r = Sortie(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

}  // namespace
