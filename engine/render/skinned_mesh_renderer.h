#pragma once
// SkinnedMeshRenderer: a skinned mesh deformed on the GPU by its bone transforms. Bone i
// pairs with the mesh's inverse bind matrix i. Without bones (or a mismatched count) the mesh
// draws in its bind pose at the renderer's object.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace sortie {

class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SkinnedMeshRenderer";
    static constexpr int kMaxBones = 128;  // one uniform block of 128 matrices (8 KiB)

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    template <class V>
    void Visit(V& v) {
        VisitRenderer(v);
        v("sharedMesh", sharedMesh);
        v("bones", bones);
        v("rootBone", rootBone);
    }

    // True when the bones can skin the mesh: as many bones as inverse bind matrices, at most
    // kMaxBones, none destroyed.
    bool CanSkin() const;
    // Bone i's world matrix times inverse bind matrix i (mesh space to world space).
    void SkinMatrices(std::vector<Mat4>& out) const;
};

}  // namespace sortie
