/*
 * Rebuilds a graphic's mesh as four shifted, tinted copies followed by the untouched original, so
 * drawing in index order leaves the original on top.
 */
#include "engine/ui/outline.h"

namespace sortie::ui {

void Outline::ModifyMesh(UiMesh& mesh) {
    if (mesh.vertices.empty()) return;
    UiMesh out;
    const Vec2 d = effectDistance;
    for (Vec2 offset : {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)}) {
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (Vertex2D v : mesh.vertices) {
            v.position += offset;
            const float a = useGraphicAlpha ? v.color.a : 1.0f;
            v.color = Vec4(Vec3(effectColor), effectColor.a * a);
            out.vertices.push_back(v);
        }
        // Indices count from the start of their own copy, so they shift by the vertices already in
        // out: with 4 vertices per copy, index 2 of the third copy becomes 10.
        for (uint32_t i : mesh.indices) out.indices.push_back(base + i);
    }
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (uint32_t i : mesh.indices) out.indices.push_back(base + i);
    mesh = std::move(out);
}

}  // namespace sortie::ui
