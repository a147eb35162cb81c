#pragma once
// The main loop: settings, preference store, world, window, the first scene, then one frame
// after another until quit or the asked number of frames.
//
//   each frame:  platform events -> world.Frame(dt) (input, physics, update, animation, late,
//                render, end of frame) -> screenshot on the last frame -> present
#include <functional>

#include "engine/app/app_config.h"

namespace sortie {

class Platform;
class World;
struct WorldConfig;

// What the executable plugs in: engine/app knows no module beyond core, scene and prefs.
struct AppHooks {
    // Once, after the project settings are in effect: register component types and loaders.
    std::function<void()> registerModules;
    // After the world exists: add systems, read the scripted input. False stops the run.
    std::function<bool(World& world, const AppConfig& config)> onWorldCreated;
    // After the window opened (not in headless runs): connect input, audio, overlay.
    std::function<void(World& world, Platform& platform)> onPlatformCreated;
    // After the last frame, before the world goes.
    std::function<void(World& world)> onShutdown;
};

class App {
public:
    App(AppConfig config, AppHooks hooks) : config_(std::move(config)), hooks_(std::move(hooks)) {}
    // Runs the game; returns the process exit code (0 success, 1 failure).
    int Run();

private:
    AppConfig config_;
    AppHooks hooks_;
};

// True when a window can be opened (a display server is named in the environment).
bool HasDisplay();

// The world's timing as the project settings' "time" section sets it; errors in the section
// are logged and leave those fields at their defaults.
WorldConfig ProjectWorldConfig();

}  // namespace sortie
