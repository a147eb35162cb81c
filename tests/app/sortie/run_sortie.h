#pragma once
// Runs the game executable as a user would, with no display, and captures what it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sortie::test {

struct RunResult {
    int exitCode;
    std::string output;  // stdout and stderr
};

// `args` follow the executable; `env` adds variables ("NAME=value ..."). Baked navigation
// meshes go to the tests' own cache.
inline RunResult RunSortie(const std::string& args, const std::string& env = "") {
    namespace fs = std::filesystem;
    const fs::path out =
        fs::temp_directory_path() / ("sortie-run-" + std::to_string(getpid()) + ".txt");
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " XDG_CACHE_HOME=" +
                            (fs::temp_directory_path() / "sortie-test-cache").string() + " " +
                            SORTIE_EXE + " " + args + " > " + out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

}  // namespace sortie::test
