/*
 * Turns a type name and a path into a shared asset: a cached one if there is one, otherwise
 * whatever the type's loader makes of the resolved file. Failures are not cached, so the next
 * request tries again.
 */
#include "engine/scene/asset_database.h"

#include "engine/core/content_paths.h"
#include "engine/core/log.h"

namespace sortie {

AssetDatabase& AssetDatabase::Global() {
    static AssetDatabase db;
    return db;
}

void AssetDatabase::RegisterLoader(const std::string& type, Loader loader, bool handlesMissing) {
    // Registering a type again replaces its loader, but assets already cached stay.
    loaders_[type] = {std::move(loader), handlesMissing};
}

std::shared_ptr<void> AssetDatabase::Load(const std::string& type, const std::string& path) {
    auto key = std::make_pair(type, path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        Log::Error("No loader for assets of type " + type + " (asked for " + path + ")");
        return nullptr;
    }
    // "builtin:name" names an asset the loader makes itself (primitive meshes); "file#item"
    // names an item inside a content file (a mesh or clip of a model).
    std::string file;
    if (path.rfind(kBuiltinPrefix, 0) != 0) {
        const size_t hash = path.find('#');
        // Only the part before '#' is checked and resolved: for "models/x.gltf#Run" that is
        // "models/x.gltf", and "#Run" is put back on the resolved file afterwards.
        const std::string base = path.substr(0, hash);
        if (!ContentPaths::IsSafeRelative(base)) {
            Log::Error("Refusing asset path \"" + path +
                       "\": content paths are relative and stay "
                       "inside the content folders");
            return nullptr;
        }
        auto resolved = ContentPaths::Resolve(base);
        if (resolved) {
            file = resolved->string() + (hash == std::string::npos ? "" : path.substr(hash));
        } else if (!loader->second.handlesMissing) {
            Log::Error("Missing " + type + " asset: " + path);
            return nullptr;
        }
    }
    // Here `file` is still empty for a built-in path, or for a missing one whose loader handles
    // that.
    auto asset = loader->second.load(file, path);
    if (asset) cache_[key] = asset;
    return asset;
}

}  // namespace sortie
