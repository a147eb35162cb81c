#pragma once
// MeshRenderer: draws its object's MeshFilter mesh with its materials (one per sub-mesh; the
// last material repeats when there are fewer).
#include "engine/render/renderer.h"

namespace sortie {

class MeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    template <class V>
    void Visit(V& v) {
        VisitRenderer(v);
    }
};

}  // namespace sortie
