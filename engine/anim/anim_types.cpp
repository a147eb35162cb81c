/*
 * Connects the animation module to the type registry and, by comparing type names, sends an asset
 * request to the loader for that kind.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace sortie {

void RegisterAnimTypes() {
    TypeRegistry::Global().Register<Animator>(Animator::kTypeName);
}

std::shared_ptr<void> LoadAnimAsset(const std::string& type, const std::string& path) {
    if (type == Model::kAssetType) return LoadModel(path);
    if (type == AnimatorController::kAssetType) return LoadAnimatorController(path);
    if (type == Avatar::kAssetType) return LoadAvatar(path);
    if (type == AnimationClip::kAssetType) {
        // The resolver hands back its reason instead of a result, so the failure is logged here;
        // the null clip then passes through the cast as null.
        std::string error;
        auto clip = ModelClipResolver({""})(path, &error);
        if (!clip) Log::Error("Cannot load animation clip " + path + ": " + error);
        // Clips are immutable once loaded; the asset slot type is non-const.
        return std::const_pointer_cast<AnimationClip>(clip);
    }
    return nullptr;
}

}  // namespace sortie
