/*
 * Appends quads and polygon fans as indexed triangles to one growing mesh, offsetting new indices
 * by the vertices already there.
 */
#include "engine/ui/ui_mesh.h"

namespace sortie::ui {

void UiMesh::AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 color) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // Positions run up while v runs down the image, so the lower corners take uv1.y.
    vertices.push_back({{p0.x, p0.y}, {uv0.x, uv1.y}, color});  // lower-left
    vertices.push_back({{p0.x, p1.y}, {uv0.x, uv0.y}, color});  // upper-left
    vertices.push_back({{p1.x, p1.y}, {uv1.x, uv0.y}, color});  // upper-right
    vertices.push_back({{p1.x, p0.y}, {uv1.x, uv1.y}, color});  // lower-right
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void UiMesh::AddFan(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Vec4 color) {
    if (points.size() < 3 || uvs.size() != points.size()) return;
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (size_t i = 0; i < points.size(); ++i) vertices.push_back({points[i], uvs[i], color});
    // Triangles share the first point: four points give 0, 1, 2 and 0, 2, 3, which suits convex
    // outlines.
    for (uint32_t i = 1; i + 1 < points.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

}  // namespace sortie::ui
