#pragma once
// MeshFilter: which mesh its object's MeshRenderer draws.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace sortie {

class MeshFilter : public Component {
public:
    static constexpr const char* kTypeName = "MeshFilter";
    std::shared_ptr<Mesh> sharedMesh;

    // This object's own copy of the mesh, made on first call, so that edits (vertex colours)
    // change this instance only. Null when there is no mesh.
    Mesh* mesh();

    template <class V>
    void Visit(V& v) {
        v("sharedMesh", sharedMesh);
    }

private:
    const Mesh* instance_ = nullptr;
};

}  // namespace sortie
