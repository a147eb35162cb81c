/*
 * Turns a prefab file into a template tree held in a world of its own and hooks that into the
 * asset database; prefabs named inside the file come in through the same loader, one nested read
 * per file.
 */
#include "engine/scene/prefab.h"

#include "engine/core/log.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/scene_reader.h"

namespace sortie {

std::shared_ptr<Prefab> LoadPrefabFile(const std::string& file, const std::string& path) {
    auto prefab = std::make_shared<Prefab>();
    prefab->assetPath = path;
    WorldConfig config;
    config.dormant = true;
    prefab->holder = std::make_unique<World>(config);  // dormant: never becomes current
    SceneLoadResult r = SceneReader::ReadFile(*prefab->holder, file, path);
    // No message here: the reader has already logged why, and a file inside a cycle is refused
    // whole.
    if (!r.parsed || r.inPrefabCycle) return nullptr;
    if (r.roots.size() != 1) {
        Log::Error(path + ": a prefab file holds exactly one root object, found " +
                   std::to_string(r.roots.size()));
        return nullptr;
    }
    prefab->root = r.roots.front();
    return prefab;
}

void RegisterPrefabLoader() {
    AssetDatabase::Global().RegisterLoader(
        Prefab::kAssetType, [](const std::string& file, const std::string& path) {
            return std::static_pointer_cast<void>(LoadPrefabFile(file, path));
        });
}

}  // namespace sortie
