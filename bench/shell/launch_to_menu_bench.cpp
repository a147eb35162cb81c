// Launching the game to its interactive main menu: the real executable, from process start
// until the "Menu" scene is loaded and its first frame drawn (the run ends after that frame).
// The splash's fixed wait is left out; what it hides (start-up, content, the menu's load) is in.
// Headless always; in a window only when a display is there (run under Xvfb for that figure).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The game beside this benchmark binary (both are written to build/bin).
fs::path GameExecutable() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "sortie";
}

// Runs the game once to the menu's first frame; false when it could not start or failed.
bool LaunchToMenu(const fs::path& game, const fs::path& home, bool headless) {
    const std::string prefs = (home / "prefs.db").string();
    std::vector<std::string> args = {game.string(), "--scene", "Menu", "--frames", "1",
                                     "--fixed-dt", "0.02", "--prefs", prefs};
    if (headless) args.push_back("--headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void LaunchToMenuCase(benchmark::State& state, bool headless) {
    const fs::path game = GameExecutable();
    if (!fs::exists(game)) {
        state.SkipWithError(("no game executable at " + game.string()).c_str());
        return;
    }
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run for the windowed figure");
        return;
    }
    // Caches and preferences of its own, so that the machine's are neither read nor changed.
    const fs::path home = fs::temp_directory_path() / ("sortie-launch-" + std::to_string(getpid()));
    fs::create_directories(home);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto _ : state) {
        if (!LaunchToMenu(game, home, headless)) {
            state.SkipWithError("the game did not reach the menu");
            break;
        }
    }
    fs::remove_all(home);
}

void BM_LaunchToMenuHeadless(benchmark::State& state) {
    LaunchToMenuCase(state, true);
}
void BM_LaunchToMenuWindow(benchmark::State& state) {
    LaunchToMenuCase(state, false);
}
BENCHMARK(BM_LaunchToMenuHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LaunchToMenuWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
