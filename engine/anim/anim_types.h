#pragma once
// Registration of the animation module's component types and the asset loaders the scene's
// asset database calls. Each loader takes a file path and returns null on failure, after
// logging an error that names the file and the item.
#include <memory>
#include <string>

#include "engine/anim/controller.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/model.h"

namespace sortie {

// Registers "Animator" (fields: controller, avatar, applyRootMotion, speed). Idempotent.
void RegisterAnimTypes();

// Asset loaders by kAssetType: "Model" (.gltf/.glb), "AnimatorController" (.json),
// "Avatar" (.json), "AnimationClip" ("model.gltf#Clip"). Null for another type.
std::shared_ptr<void> LoadAnimAsset(const std::string& type, const std::string& path);

}  // namespace sortie
