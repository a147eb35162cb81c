#pragma once
// A prefab: a template object tree read from a file into a dormant world of its own (its
// components never run). Instantiating it copies the tree into the live world.
#include <memory>
#include <string>

#include "engine/core/world.h"

namespace sortie {

struct Prefab {
    static constexpr const char* kAssetType = "Prefab";
    std::string assetPath;
    std::unique_ptr<World> holder;  // owns the template tree
    GameObject* root = nullptr;     // the file's single root object, in `holder`
};

// Reads a prefab file (the scene format with exactly one root object). Null on error, with the
// errors logged.
std::shared_ptr<Prefab> LoadPrefabFile(const std::string& file, const std::string& path);

// Registers the "Prefab" loader with the asset database.
void RegisterPrefabLoader();

}  // namespace sortie
