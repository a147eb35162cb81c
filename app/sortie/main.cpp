// sortie: the game. Wires the engine modules into the main loop and runs it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sortie/modules.h"
#include "engine/app/app.h"
#include "engine/core/content_paths.h"

namespace {

// The game's own option, on top of the engine's.
constexpr const char* kTraceUsage =
    "  --trace FILE        write one JSON line per frame (the player's and the enemies' states) to FILE\n";

// Removes "--trace FILE" from `args` into `file`; false (with `error`) when FILE is missing.
bool TakeTraceOption(std::vector<std::string>& args, std::string& file, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--trace") continue;
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            error = "--trace needs a file name";
            return false;
        }
        file = args[i + 1];
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        --i;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace sortie;
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string usage = Usage() + kTraceUsage;
    std::string traceFile, traceError;
    if (!TakeTraceOption(args, traceFile, traceError)) {
        std::fprintf(stderr, "sortie: %s\n\n%s", traceError.c_str(), usage.c_str());
        return 2;
    }
    ParsedArgs parsed = ParseArgs(args);
    if (parsed.help) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "sortie: %s\n\n%s", parsed.error.c_str(), usage.c_str());
        return 2;
    }
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) ContentPaths::SetExecutableDir(exe.parent_path());

    return App(parsed.config, GameModules(traceFile)).Run();
}
