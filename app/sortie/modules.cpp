#include "app/sortie/modules.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>

#include "engine/app/platform.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_axis.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/project_settings.h"

namespace sortie {
namespace {

void RegisterModules() {
    RegisterAudioTypes();
    AssetDatabase::Global().RegisterLoader(
        AudioClip::kAssetType, [](const std::string& file, const std::string& path) {
            auto clip = LoadAudioClip(file);
            if (clip) clip->assetPath = path;
            return std::static_pointer_cast<void>(clip);
        });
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

bool SetUpWorld(World& world, const AppConfig& config) {
    if (!SetUpInput(world, config)) return false;
    world.System<AudioSystem>();
    return true;
}

void ConnectPlatform(World& world, Platform& platform) {
    auto& input = world.System<InputSystem>();
    input.SetScreenSize(platform.PixelWidth(), platform.PixelHeight());
    platform.AddEventListener([&input](const SDL_Event& e) { input.HandleEvent(e); });
}

}  // namespace

AppHooks GameModules() {
    AppHooks hooks;
    hooks.registerModules = RegisterModules;
    hooks.onWorldCreated = SetUpWorld;
    hooks.onPlatformCreated = ConnectPlatform;
    return hooks;
}

}  // namespace sortie
