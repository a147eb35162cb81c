/*
 * Checks that bones and inverse bind matrices pair up, and builds the skinning matrices from them,
 * or an empty list when they do not.
 */
#include "engine/render/skinned_mesh_renderer.h"

namespace sortie {

bool SkinnedMeshRenderer::CanSkin() const {
    if (!sharedMesh || !sharedMesh->data.skinned()) return false;
    const auto& ibm = sharedMesh->data.inverseBindMatrices;
    if (bones.size() != ibm.size() || bones.size() > size_t(kMaxBones)) return false;
    for (const auto& b : bones)
        if (!b) return false;
    return true;
}

void SkinnedMeshRenderer::SkinMatrices(std::vector<Mat4>& out) const {
    out.clear();
    if (!CanSkin()) return;
    const auto& ibm = sharedMesh->data.inverseBindMatrices;
    out.reserve(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        out.push_back(bones[i]->localToWorldMatrix() * ibm[i]);
}

}  // namespace sortie
