// sortie: the game. Wires the engine modules into the main loop and runs it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sortie/modules.h"
#include "engine/app/app.h"
#include "engine/core/content_paths.h"

int main(int argc, char** argv) {
    using namespace sortie;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedArgs parsed = ParseArgs(args);
    if (parsed.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "sortie: %s\n\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) ContentPaths::SetExecutableDir(exe.parent_path());

    return App(parsed.config, GameModules()).Run();
}
