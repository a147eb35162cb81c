#include "engine/scene/asset_database.h"

#include "engine/core/log.h"
#include "engine/scene/content_paths.h"

namespace sortie {

AssetDatabase& AssetDatabase::Global() {
    static AssetDatabase db;
    return db;
}

void AssetDatabase::RegisterLoader(const std::string& type, Loader loader) {
    loaders_[type] = std::move(loader);
}

std::shared_ptr<void> AssetDatabase::Load(const std::string& type, const std::string& path) {
    auto key = std::make_pair(type, path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        Log::Error("No loader for assets of type " + type + " (asked for " + path + ")");
        return nullptr;
    }
    if (!ContentPaths::IsSafeRelative(path)) {
        Log::Error("Refusing asset path \"" + path +
                   "\": content paths are relative and stay "
                   "inside the content folders");
        return nullptr;
    }
    auto file = ContentPaths::Resolve(path);
    if (!file) {
        Log::Error("Missing " + type + " asset: " + path);
        return nullptr;
    }
    auto asset = loader->second(file->string(), path);
    if (asset) cache_[key] = asset;
    return asset;
}

}  // namespace sortie
