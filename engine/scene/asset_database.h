#pragma once
// The asset database: loads shared assets (meshes, clips, controllers, prefabs, sounds) by
// type name and content-relative path through loaders the modules register, and keeps each
// loaded asset for the rest of the run so every user shares one copy.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace sortie {

class AssetDatabase {
public:
    // `file` is the resolved file (with "#item" kept when the path names an item inside a
    // file; empty for a "builtin:" path); `path` the content-relative path it was asked by.
    // A loader logs what went wrong and returns null on failure.
    using Loader =
        std::function<std::shared_ptr<void>(const std::string& file, const std::string& path)>;

    static constexpr const char* kBuiltinPrefix = "builtin:";

    static AssetDatabase& Global();

    // A loader with `handlesMissing` is also called for a path no root holds (with an empty
    // `file`), so it can stand in a placeholder and warn.
    void RegisterLoader(const std::string& type, Loader loader, bool handlesMissing = false);
    bool HasLoader(const std::string& type) const { return loaders_.count(type) != 0; }

    // The asset of `type` at `path`, loading it on first use; null (with an error naming the
    // path) when the type has no loader, the path is unsafe or missing, or the loader fails.
    std::shared_ptr<void> Load(const std::string& type, const std::string& path);
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(Load(T::kAssetType, path));
    }
    // Forgets loaded assets (users keep theirs alive).
    void Clear() { cache_.clear(); }

private:
    struct Entry {
        Loader load;
        bool handlesMissing = false;
    };
    std::map<std::string, Entry> loaders_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> cache_;
};

}  // namespace sortie
