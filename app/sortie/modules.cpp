/*
 * Assembles the engine and the game's modules into a playable world and hands the steps to the
 * main loop as hooks. Types are registered first, then a new world gets its systems, configured
 * from the current project settings; a window, if there is one, is connected after that, and
 * shutdown drops the overlay. The project settings must therefore be loaded before a world is
 * created. Mistakes in them are logged and the start goes on, while an input script or trace file
 * that cannot be opened makes world creation fail.
 */
#include "app/sortie/modules.h"

#include "app/sortie/flight_recorder.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>

#include "engine/anim/animation_system.h"
#include "engine/platform/platform.h"
#include "engine/audio/audio_system.h"
#include "engine/core/content_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_axis.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/nav/nav_collect.h"
#include "engine/nav/nav_project_settings.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/app/application.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_platform.h"
#include "engine/scene/engine_assets.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/engine_bridge.h"
#include "src/camera/register_camera.h"
#include "src/character/register_character.h"
#include "src/game/player_options.h"
#include "src/game/register_game.h"
#include "src/inventory/register_inventory.h"
#include "src/shell/register_shell.h"
#include "src/weapons/register_weapons.h"
#include "src/ai/register_ai.h"
#include "src/scenery/register_scenery.h"

namespace sortie {
namespace {

// The developer overlay lives from window creation to shutdown (before world and window go).
std::shared_ptr<DevOverlay> g_devOverlay;

// Needs neither world nor window, so InProcessGameModules can run it before any world exists.
void RegisterModules() {
    RegisterEngineTypes();
    RegisterEngineAssets();
    RegisterCharacterTypes();
    RegisterCameraTypes();
    RegisterWeaponsTypes();
    RegisterInventoryTypes();
    game::RegisterGameTypes();
    RegisterSceneryTypes();
    RegisterAiTypes();
    RegisterShellTypes();
    RegisterSdlPlatform();
}

// False only when the input script named in the config cannot be loaded; bad axes are logged and
// replaced by the defaults.
bool SetUpInput(World& world, const AppConfig& config) {
    auto& input = world.System<InputSystem>();
    const Json& axes = ProjectSettings::Current().Section("inputAxes");
    try {
        input.SetAxes(axes.is_array() ? LoadInputAxes(axes) : DefaultInputAxes());
    } catch (const std::invalid_argument& e) {
        Log::Error(std::string("project.json: inputAxes: ") + e.what());
        // A throw from LoadInputAxes happens before SetAxes is entered, so without this line the
        // system would be left without the project's or the default axes.
        input.SetAxes(DefaultInputAxes());
    }
    // The requested size, which stands until ConnectPlatform replaces it with the window's real
    // pixel size.
    input.SetScreenSize(config.window.width, config.window.height);
    if (!config.inputFile.empty()) {
        try {
            input.SetScript(std::make_shared<InputScript>(InputScript::Load(config.inputFile)));
        } catch (const std::invalid_argument& e) {
            Log::Error(e.what());
            return false;
        }
    }
    return true;
}

void SetUpPhysics(World& world) {
    auto& physics = world.System<PhysicsSystem>();
    PhysicsSettings settings;
    for (const auto& e : ProjectSettings::Current().ReadSection("physics", settings))
        Log::Error(e);
    // Starts from the system's present configuration and changes two fields, so the others keep
    // their values when the whole is set back.
    PhysicsConfig config = physics.config();
    config.gravity = settings.gravity;
    config.sleepTime = settings.sleepTime;
    physics.SetConfig(config);
    // The layer table is process-wide: a file that lists no pairs leaves it as it is.
    if (!ProjectSettings::Current().Section("physics").contains("ignoreLayerCollisions")) return;
    std::vector<std::string> errors;
    Physics::LoadLayerCollisionTable(settings.ignoreLayerCollisions.pairs, errors);
    for (const auto& e : errors) Log::Error("project.json (physics.ignoreLayerCollisions): " + e);
}

// After each scene load the static colliders on walkable layers are baked (or read from the
// cache); a scene without such geometry gets no mesh.
void SetUpNavigation(World& world) {
    // Called for its effect of adding the system to the world; the result is not needed here. The
    // animation and audio systems are added the same way in SetUpWorld.
    world.System<NavSystem>();
    NavProjectSettings settings;
    std::vector<std::string> errors = ProjectSettings::Current().ReadSection("navigation", settings);
    for (const auto& e : errors) Log::Error(e);
    if (std::string bad = settings.bake.Validate(); !bad.empty()) {
        Log::Error("project.json (navigation): " + bad + "; baking with the default settings");
        // Only the bake settings are reset; the walkable layers from the file are still used
        // below.
        settings.bake = NavBakeSettings{};
    }
    // The list is reused: without clearing it, errors already logged for the section would appear
    // again under walkableLayers.
    errors.clear();
    const int walkable = settings.WalkableLayerMask(errors);
    for (const auto& e : errors) Log::Error("project.json (navigation.walkableLayers): " + e);
    // The callback runs on later scene loads, when the locals here are gone, so it copies the bake
    // settings and the mask. The world is held by reference and must outlive it.
    world.System<SceneManager>().sceneLoaded.push_back(
        [&world, bake = settings.bake, walkable](const Scene&) {
            NavInputGeometry geometry = CollectStaticGeometry(world, walkable);
            if (!geometry.empty()) world.System<NavSystem>().Build(geometry, bake);
        });
}

// The renderer follows the quality level in force: its shadows, resolution and effects come
// from the level's entry in project.json.
void ApplyRenderQuality(World& world, int level) {
    const auto& levels = ProjectSettings::Current().qualityLevels;
    // A level without an entry leaves the renderer as it is: with three levels 0 to 2 pass, and
    // with an empty list none does.
    if (level < 0 || level >= int(levels.size())) return;
    std::vector<std::string> errors;
    const RenderQuality quality = RenderQualityFromLevel(levels[size_t(level)].settings, errors);
    for (const auto& e : errors) Log::Error("project.json (qualityLevels " + levels[size_t(level)].name + "): " + e);
    world.System<RenderSystem>().SetQuality(quality);
}

// The player's saved level first; every later change reaches the world being played.
void SetUpQuality(World& world) {
    // The initializer of a static local runs once per process, so creating several worlds, as
    // benchmarks do, still adds a single listener.
    static const bool listening = [] {
        QualitySettings::AddListener([](int level) {
            // Looks the world up at the time of the change instead of capturing one, so the
            // listener never holds on to a destroyed world; with no current world it does nothing.
            if (World* current = World::Current()) ApplyRenderQuality(*current, level);
        });
        return true;
    }();
    (void)listening;
    // Has to come before the level is read on the next line, which then applies it to this world
    // without relying on the listener.
    game::LoadOptions();
    ApplyRenderQuality(world, QualitySettings::GetQualityLevel());
}

// Input goes first because it is the only step that can fail; the others are skipped when it does.
bool SetUpWorld(World& world, const AppConfig& config) {
    if (!SetUpInput(world, config)) return false;
    SetUpPhysics(world);
    world.System<AnimationSystem>();
    SetUpNavigation(world);
    world.System<AudioSystem>();
    ui::ConnectUiToEngine(world);
    SetUpQuality(world);
    return true;
}

void ConnectPlatform(World& world, Platform& platform) {
    auto& input = world.System<InputSystem>();
    input.SetScreenSize(platform.PixelWidth(), platform.PixelHeight());
    // The listener keeps a reference to the world's input system, so the platform must not deliver
    // events once that world is gone.
    platform.AddEventListener([&input](const SDL_Event& e) { input.HandleEvent(e); });
    world.System<RenderSystem>().SetPlatform(&platform);
    g_devOverlay = InstallDevOverlay(platform, world);
}

void Shutdown(World&) {
    // Does nothing when no window was ever connected, since the pointer is then already null.
    g_devOverlay.reset();
}

}  // namespace

AppHooks GameModules(std::string traceFile) {
    AppHooks hooks;
    hooks.registerModules = RegisterModules;
    // Copies the file name, because the hook runs after this function has returned.
    hooks.onWorldCreated = [traceFile](World& world, const AppConfig& config) {
        if (!SetUpWorld(world, config)) return false;
        if (traceFile.empty()) return true;
        std::string error;
        // The recorder is requested only when a trace file was named, and a file that cannot be
        // opened fails the world's creation instead of running without a trace.
        if (world.System<FlightRecorder>().Open(traceFile, error)) return true;
        Log::Error(error);
        return false;
    };
    hooks.onPlatformCreated = ConnectPlatform;
    hooks.onShutdown = Shutdown;
    return hooks;
}

const AppHooks& InProcessGameModules() {
    // Built on the first call and kept for the whole process, so the returned reference stays
    // valid and the settings and types are set up once.
    static const AppHooks hooks = [] {
        if (auto file = ContentPaths::Resolve("project.json")) {
            auto settings = LoadProjectSettings(file->string(), "project.json");
            for (const std::string& error : settings.errors) Log::Error(error);
            // Stored even when errors were logged, and before Apply is called on it; the world
            // hooks later read their sections from this same object.
            ProjectSettings::Current() = settings.settings;
            ProjectSettings::Current().Apply();
        } else {
            Log::Error("project.json is not under the content folders");
        }
        AppHooks h = GameModules();
        // Registered here, so a caller can go straight to onWorldCreated.
        h.registerModules();
        return h;
    }();
    return hooks;
}

}  // namespace sortie
