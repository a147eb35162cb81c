// The game executable as a user runs it: flags, exit codes, the stats file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/sortie/run_sortie.h"

namespace {

namespace fs = std::filesystem;

using sortie::test::RunResult;

// Runs the game as a separate process through RunSortie and judges it by its exit code, its
// printed output and the file it writes. The tests take three routes: a good headless run,
// rejected command lines, and start scenes that cannot be read. The cases sit in tables of input,
// expected code and expected text, so a new one is a new row.
RunResult Sortie(const std::string& args, const std::string& env = "") {
    return sortie::test::RunSortie(args, env);
}

TEST(SortieExecutable, HeadlessRunWritesStats) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("sortie-app-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path stats = dir / "out.json";
    RunResult r = Sortie("--headless --frames 300 --fixed-dt 0.0166 --seed 3 --stats " +
                         stats.string() + " --prefs " + (dir / "prefs.db").string());
    // Stops the test on a failed run, since the checks below need the stats file; the output is
    // printed as the reason.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(stats);
    // With exceptions off, a missing or broken file gives a discarded value, which the next line
    // turns into a plain failure.
    auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["frames"], 300);
    EXPECT_GT(j["objectsAlive"].get<int>(), 0);
    for (const char* p : {"p50", "p90", "p99", "max"})
        EXPECT_TRUE(j["frameTimeMs"].contains(p)) << p;
    fs::remove_all(dir);
}

TEST(SortieExecutable, ExplainsWhatIsWrong) {
    // A malformed command line exits with 2, a well-formed one that cannot be run with 1. The
    // first row leaves out --headless and expects the game to find no display.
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

// A start scene that cannot be read fails the run, whatever --frames says.
TEST(SortieExecutable, AStartSceneThatCannotBeReadFailsTheRun) {
    const fs::path dir = fs::temp_directory_path() / ("sortie-bad-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes");
    // The expected texts pin the parser's reason and position: in "{objects" the o at column 2
    // stands where a quoted key must start, 1e309 is beyond the largest double (about 1.8e308),
    // and in utf8.json the byte 0x28 at column 25 cannot follow 0xc3.
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    } cases[] = {
        {"not_json.json", "{objects", "not a JSON file (parse error at line 1, column 2"},
        {"empty.json", "", "not a JSON file (the file is empty)"},
        {"nan.json", R"({"objects": [{"position": [NaN, 0, 0]}]})", "invalid literal"},
        {"huge.json", R"({"objects": [{"position": [1e309, 0, 0]}]})", "number overflow"},
        {"utf8.json", "{\"objects\": [{\"name\": \"\xc3\x28\"}]}", "line 1, column 25: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
        {"no_objects.json", "{}", "\"objects\" array"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the game starts.
        std::ofstream(dir / "scenes" / c.file, std::ios::binary) << c.text;
        RunResult r = Sortie(std::string("--headless --frames 5 --scene scenes/") + c.file +
                                 " --prefs " + (dir / "prefs.db").string(),
                             "SORTIE_BUILD_CONTENT=" + dir.string());
        EXPECT_EQ(r.exitCode, 1) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find("could not be read; stopping"), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
}

}  // namespace
