/*
 * Gives an object its own mesh copy on demand; instance_ remembers that copy, so assigning another
 * sharedMesh triggers a new one.
 */
#include "engine/render/mesh_filter.h"

namespace sortie {

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (sharedMesh.get() != instance_) {
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        sharedMesh->assetPath.clear();
        sharedMesh->data.name += " Instance";
        instance_ = sharedMesh.get();
    }
    return sharedMesh.get();
}

}  // namespace sortie
