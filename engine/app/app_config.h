#pragma once
// What one run of the game is asked to do, from its command line.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace sortie {

struct AppConfig {
    bool headless = false;         // no window, no sound
    std::string scene;             // scene name or content path; empty: scene 0 of the build list
    int frames = 0;                // frames to run, 0 = until quit
    float fixedDt = 0;             // seconds of real time per frame; 0 = measured (1/60 headless)
    std::optional<uint64_t> seed;  // random seed; default from the world config
    std::string inputFile;         // scripted input
    std::string screenshotFile;    // PNG of the last frame (needs a window)
    std::string statsFile;         // JSON frame statistics
    std::string prefsFile;         // preference store; empty = the user's data folder
    PlatformConfig window;

    // Checks the values; empty when they are usable, else what is wrong.
    std::string Validate() const;
};

struct ParsedArgs {
    AppConfig config;
    std::string error;  // non-empty: a message for the user (bad flag or value)
    bool help = false;  // --help was asked: print Usage() and exit 0
};

ParsedArgs ParseArgs(const std::vector<std::string>& args);
std::string Usage();

}  // namespace sortie
