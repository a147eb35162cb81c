/*
 * Runs the game from start to exit code. App::Run applies the project settings first, because the
 * world's timing is read from them, then registers loaders, sets up preferences, creates the world
 * and the optional window, loads the start scene and loops over frames. Globals such as the
 * preference store and the platform point at locals of Run, so they are reset before those locals
 * go.
 */
#include "engine/app/app.h"

#include <chrono>
#include <cstdlib>

#include "engine/app/application.h"
#include "engine/app/frame_stats.h"
#include "engine/platform/platform.h"
#include "engine/core/content_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/prefab.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"

namespace sortie {
namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;  // seconds, when no --fixed-dt is given
constexpr float kMaxFrameTime = 0.1f;  // a measured frame longer than this counts as this long

bool LoadSettings() {
    auto file = ContentPaths::Resolve("project.json");
    if (!file) {
        Log::Error("No project.json in the content folders; is SORTIE_CONTENT set right?");
        return false;
    }
    auto r = LoadProjectSettings(file->string(), "project.json");
    // Errors in single settings are logged but do not stop the start; only a missing project.json
    // makes this return false.
    for (const auto& e : r.errors) Log::Error(e);
    ProjectSettings::Current() = std::move(r.settings);
    ProjectSettings::Current().Apply();
    return true;
}

}  // namespace

bool HasDisplay() {
    // A variable that is set but empty counts as no display.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

WorldConfig ProjectWorldConfig() {
    WorldConfig config;
    for (const auto& e : ProjectSettings::Current().ReadSection("time", config)) Log::Error(e);
    return config;
}

int App::Run() {
    if (!config_.headless && !HasDisplay()) {
        Log::Error(
            "Sortie needs a display to open its window (DISPLAY is not set). "
            "Run it on a desktop, under xvfb-run, or with --headless.");
        return 1;
    }
    if (!LoadSettings()) return 1;
    RegisterPrefabLoader();
    // Each hook may be left empty, and calling an empty std::function throws, so every use is
    // guarded.
    if (hooks_.registerModules) hooks_.registerModules();

    PrefStore prefs(config_.prefsFile.empty() ? DefaultPrefsPath() : config_.prefsFile);
    // The store is a local of Run, so every return from here on must first set the pointer back to
    // null.
    PlayerPrefs::SetStore(&prefs);

    WorldConfig worldConfig = ProjectWorldConfig();
    // Tests whether a seed was given, not its value, so --seed 0 still replaces the project's
    // seed.
    if (config_.seed) worldConfig.seed = *config_.seed;
    int exitCode = 0;
    {
        // Declared before the world so that the world (and the GPU resources its components
        // hold) goes first, while the window's GL context still exists.
        std::unique_ptr<Platform> platform;
        World world(worldConfig);
        world.MakeCurrent();
        if (!config_.headless) {
            platform = CreatePlatform(config_.window);
            if (!platform) {
                Log::Error(
                    "Could not open the game window; see the message above, or run with "
                    "--headless");
                PlayerPrefs::SetStore(nullptr);
                return 1;
            }
            Application::SetPlatform(platform.get());
        }
        if (hooks_.onWorldCreated && !hooks_.onWorldCreated(world, config_)) {
            Application::SetPlatform(nullptr);
            PlayerPrefs::SetStore(nullptr);
            return 1;
        }
        if (platform && hooks_.onPlatformCreated) hooks_.onPlatformCreated(world, *platform);

        auto& scenes = world.System<SceneManager>();
        // Depends on the option itself: a headless run without --fixed-dt also steps by a constant
        // time but does not turn this waiting on.
        scenes.SetWaitForBackgroundLoads(config_.fixedDt > 0);
        bool loaded = config_.scene.empty() ? scenes.LoadScene(0) : scenes.LoadScene(config_.scene);
        // LoadScene can return true although the scene's content could not be read, so the result
        // of the load is checked separately.
        if (loaded && scenes.lastLoadFailed()) {
            Log::Error("The start scene " + scenes.activeScene().path +
                       " could not be read; stopping");
            loaded = false;
        }
        if (!loaded) {
            exitCode = 1;
        } else {
            FrameStats stats;
            Application::ResetQuit();
            // Taken after the scene load, so the first measured frame does not include the loading
            // time.
            auto last = std::chrono::steady_clock::now();
            // Zero means measured time. --fixed-dt 0.02 gives 0.02 with or without a window;
            // without the option a headless run gets 1/60 and a windowed run gets 0.
            float fixed = config_.fixedDt > 0 ? config_.fixedDt
                          : config_.headless  ? kHeadlessFrameTime
                                              : 0.0f;
            for (int frame = 0; config_.frames == 0 || frame < config_.frames; ++frame) {
                // A false result ends the loop before another world frame, so no screenshot is
                // written on this path.
                if (platform && !platform->PumpEvents()) break;
                auto start = std::chrono::steady_clock::now();
                // After a stall of 0.25 s the world advances by only 0.1 s; the rest is dropped,
                // not caught up later.
                float dt = fixed > 0 ? fixed
                                     : std::min(kMaxFrameTime,
                                                std::chrono::duration<float>(start - last).count());
                last = start;
                world.Frame(dt);
                // Measures world.Frame alone, leaving out the screenshot and the wait in Present.
                stats.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                              .count());
                // Evaluated after world.Frame so that a quit requested during this frame still
                // gets its screenshot. With --frames 3 the last frame is index 2.
                bool lastFrame = Application::quitRequested() ||
                                 (config_.frames > 0 && frame + 1 == config_.frames);
                if (platform && lastFrame && !config_.screenshotFile.empty() &&
                    !platform->SaveScreenshot(config_.screenshotFile))
                    exitCode = 1;
                if (platform) platform->Present();
                if (Application::quitRequested()) break;
            }
            if (!config_.statsFile.empty() &&
                !stats.WriteJson(config_.statsFile, world.objectCount(),
                                 scenes.activeScene().name)) {
                Log::Error("Cannot write stats to " + config_.statsFile);
                exitCode = 1;
            }
        }
        // Also runs when the start scene failed to load, but not after the earlier returns, where
        // setup was incomplete.
        if (hooks_.onShutdown) hooks_.onShutdown(world);
        Application::SetPlatform(nullptr);
    }
    PlayerPrefs::SetStore(nullptr);
    return exitCode;
}

}  // namespace sortie
