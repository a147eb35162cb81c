// Fuzz target: any bytes as a scene file and as a prefab file, read with every engine
// component type and asset loader registered against the project's real content; a prefab
// that reads is instantiated into a live world and the world runs a frame.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/content_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/engine_assets.h"
#include "engine/scene/prefab.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_reader.h"

namespace fs = std::filesystem;

namespace {

// A content root of its own (the input is written there as a prefab), ahead of the project's.
fs::path fuzzRoot;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace sortie;
    // Messages are what bad input should get; none reach the terminal, so a run stays fast.
    Log::SetTerminalLevel(static_cast<LogLevel>(int(LogLevel::Error) + 1));
    fuzzRoot = fs::temp_directory_path() / ("sortie-scene-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(fuzzRoot / "fuzz");
    ContentPaths::SetRoots({fuzzRoot, SORTIE_SOURCE_DIR "/content"});
    auto settings = LoadProjectSettings(SORTIE_SOURCE_DIR "/content/project.json", "project.json");
    ProjectSettings::Current() = std::move(settings.settings);
    ProjectSettings::Current().Apply();
    RegisterPrefabLoader();
    RegisterEngineTypes();
    RegisterEngineAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sortie;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        World world;
        world.MakeCurrent();
        SceneReader::ReadText(world, text, "scenes/fuzz.json");
        world.Frame(0.02f);
    }
    {
        std::ofstream(fuzzRoot / "fuzz" / "input.json", std::ios::binary | std::ios::trunc) << text;
        AssetDatabase::Global().Clear();  // the prefab changes with every input
        World world;
        world.MakeCurrent();
        if (auto prefab = AssetDatabase::Global().Load<Prefab>("fuzz/input.json"))
            world.Instantiate(*prefab->root, nullptr, false);
        world.Frame(0.02f);
    }
    return 0;
}
