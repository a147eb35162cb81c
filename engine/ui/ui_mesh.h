#pragma once
// UiMesh: the triangles a graphic produces, in its RectTransform's local units (origin at the
// pivot, y up). The canvas pass transforms them to screen pixels.
#include <cstdint>
#include <vector>

#include "engine/math/mathx.h"
#include "engine/render/overlay.h"

namespace sortie::ui {

struct UiMesh {
    std::vector<Vertex2D> vertices;  // position in local units here
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Quad from lower-left `p0` to upper-right `p1`; uv0 is the UV at the upper-left corner
    // (u left, v top) and uv1 at the lower-right, in the overlay's v-down convention.
    void AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 color);
    // A convex polygon as a triangle fan (first point is the hub).
    void AddFan(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Vec4 color);
};

// Components beside a graphic that change its mesh after it is built (Outline).
class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

}  // namespace sortie::ui
