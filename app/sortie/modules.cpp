#include "app/sortie/modules.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>

#include "engine/anim/animation_system.h"
#include "engine/app/platform.h"
#include "engine/audio/audio_system.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_axis.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/nav/nav_collect.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_platform.h"
#include "engine/scene/engine_assets.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/engine_bridge.h"
#include "src/camera/register_camera.h"
#include "src/character/register_character.h"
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

bool SetUpInput(World& world, const AppConfig& config) {
    auto& input = world.System<InputSystem>();
    const Json& axes = ProjectSettings::Current().Section("inputAxes");
    try {
        input.SetAxes(axes.is_array() ? LoadInputAxes(axes) : DefaultInputAxes());
    } catch (const std::invalid_argument& e) {
        Log::Error(std::string("project.json: inputAxes: ") + e.what());
        input.SetAxes(DefaultInputAxes());
    }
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

// "physics": {"gravity": [0, -9.81, 0], "ignoreLayerCollisions": [["Character", "Noise"]]}
void SetUpPhysics(World& world) {
    auto& physics = world.System<PhysicsSystem>();
    const Json& section = ProjectSettings::Current().Section("physics");
    if (!section.is_object()) return;
    if (auto g = section.find("gravity"); g != section.end()) {
        LoadContext ctx;
        ctx.file = "project.json";
        ctx.field = "physics.gravity";
        Vec3 gravity;
        if (Serde<Vec3>::Read(*g, gravity, ctx)) physics.SetGravity(gravity);
        for (const auto& e : ctx.errors) Log::Error(e);
    }
    if (auto pairs = section.find("ignoreLayerCollisions"); pairs != section.end()) {
        std::vector<std::string> errors;
        Physics::LoadLayerCollisionTable(*pairs, errors);
        for (const auto& e : errors)
            Log::Error("project.json: physics.ignoreLayerCollisions: " + e);
    }
}

// "navigation": {"walkableLayers": ["Default"], "agentRadius": 0.4, "agentHeight": 1.8,
//                "agentMaxClimb": 0.4, "agentMaxSlope": 45}
// After each scene load the static colliders on walkable layers are baked (or read from the
// cache); a scene without such geometry gets no mesh.
void SetUpNavigation(World& world) {
    world.System<NavSystem>();
    world.System<SceneManager>().sceneLoaded.push_back([&world](const Scene&) {
        const Json& section = ProjectSettings::Current().Section("navigation");
        NavBakeSettings settings;
        int walkable = 1;  // "Default"
        if (section.is_object()) {
            settings.agentRadius = section.value("agentRadius", settings.agentRadius);
            settings.agentHeight = section.value("agentHeight", settings.agentHeight);
            settings.agentMaxClimb = section.value("agentMaxClimb", settings.agentMaxClimb);
            settings.agentMaxSlope = section.value("agentMaxSlope", settings.agentMaxSlope);
            if (auto layers = section.find("walkableLayers");
                layers != section.end() && layers->is_array()) {
                walkable = 0;
                for (const Json& name : *layers)
                    if (name.is_string()) {
                        int layer = Layers::NameToLayer(name.get<std::string>());
                        if (layer >= 0)
                            walkable |= 1 << layer;
                        else
                            Log::Error("project.json: navigation.walkableLayers: unknown layer " +
                                       name.dump());
                    }
            }
        }
        if (std::string bad = settings.Validate(); !bad.empty()) {
            Log::Error("project.json: navigation: " + bad);
            settings = NavBakeSettings{};
        }
        NavInputGeometry geometry = CollectStaticGeometry(world, walkable);
        if (!geometry.empty()) world.System<NavSystem>().Build(geometry, settings);
    });
}

bool SetUpWorld(World& world, const AppConfig& config) {
    if (!SetUpInput(world, config)) return false;
    SetUpPhysics(world);
    world.System<AnimationSystem>();
    SetUpNavigation(world);
    world.System<AudioSystem>();
    ui::ConnectUiToEngine(world);
    return true;
}

void ConnectPlatform(World& world, Platform& platform) {
    auto& input = world.System<InputSystem>();
    input.SetScreenSize(platform.PixelWidth(), platform.PixelHeight());
    platform.AddEventListener([&input](const SDL_Event& e) { input.HandleEvent(e); });
    world.System<RenderSystem>().SetPlatform(&platform);
    g_devOverlay = InstallDevOverlay(platform, world);
}

void Shutdown(World&) {
    g_devOverlay.reset();
}

}  // namespace

AppHooks GameModules() {
    AppHooks hooks;
    hooks.registerModules = RegisterModules;
    hooks.onWorldCreated = SetUpWorld;
    hooks.onPlatformCreated = ConnectPlatform;
    hooks.onShutdown = Shutdown;
    return hooks;
}

}  // namespace sortie
