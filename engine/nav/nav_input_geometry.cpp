/*
 * Builds, checks and hashes the triangle soup for a bake. Boxes and quads go through AddMesh,
 * which keeps the three arrays in step: indices are shifted past the vertices already there and
 * each triangle gets one area. The arrays are public and can be filled directly, so Validate
 * checks those rules afresh.
 */
#include "engine/nav/nav_input_geometry.h"

#include <algorithm>

#include "engine/nav/nav_areas.h"
#include "engine/nav/nav_hash.h"

namespace sortie {

void NavInputGeometry::AddMesh(const std::vector<Vec3>& positions,
                               const std::vector<uint32_t>& indices, const Mat4& localToWorld,
                               uint8_t area) {
    // Taken before the new vertices go in. With 8 vertices present, mesh index 3 becomes 11.
    const auto base = static_cast<uint32_t>(vertices.size());
    for (const Vec3& p : positions) vertices.push_back(Vec3(localToWorld * Vec4(p, 1)));
    // Drops a trailing incomplete triangle: 7 indices give 6, so two triangles and two areas.
    const size_t count = indices.size() / 3 * 3;
    for (size_t i = 0; i < count; ++i) triangles.push_back(base + indices[i]);
    areas.insert(areas.end(), count / 3, area);
}

void NavInputGeometry::AddBox(const Mat4& localToWorld, const Vec3& size, uint8_t area) {
    const Vec3 h = size * 0.5f;
    const std::vector<Vec3> corners = {
        {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
        {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z},
    };
    // Wound so that (b - a) x (c - a) points out of the box: Recast takes a triangle's slope
    // from that normal, so only the top faces come out walkable.
    const std::vector<uint32_t> faces = {
        4, 6, 5, 4, 7, 6,  // top
        0, 1, 2, 0, 2, 3,  // bottom
        0, 4, 5, 0, 5, 1,  // -z
        2, 6, 7, 2, 7, 3,  // +z
        1, 5, 6, 1, 6, 2,  // +x
        3, 7, 4, 3, 4, 0,  // -x
    };
    AddMesh(corners, faces, localToWorld, area);
}

void NavInputGeometry::AddQuad(const Vec3& min, const Vec3& max, uint8_t area) {
    // The height comes from `min`; max.y is not used.
    const float y = min.y;
    const std::vector<Vec3> corners = {
        {min.x, y, min.z}, {max.x, y, min.z}, {max.x, y, max.z}, {min.x, y, max.z}};
    // Wound to face up, as the top of a box is: for a unit square (b - a) x (c - a) is (1,0,1) x
    // (1,0,0) = (0,1,0).
    AddMesh(corners, {0, 2, 1, 0, 3, 2}, Mat4(1), area);
}

std::string NavInputGeometry::Validate() const {
    // Must precede the area check, since triangleCount rounds down: 7 indices with 2 areas would
    // pass that one.
    if (triangles.size() % 3 != 0) return "the triangle list is not a multiple of three indices";
    if (areas.size() != triangleCount()) return "there is not one area a triangle";
    for (const Vec3& v : vertices)
        if (!mathx::IsFinite(v)) return "a vertex is not finite";
    for (uint32_t i : triangles)
        if (i >= vertices.size()) return "a triangle indexes a missing vertex";
    for (uint8_t a : areas)
        if (a >= kNavMaxAreas) return "a triangle has an area outside 0..15";
    return {};
}

void NavInputGeometry::Bounds(Vec3& min, Vec3& max) const {
    if (vertices.empty()) {
        min = max = Vec3(0);
        return;
    }
    // Starts from a real vertex, so the origin is not drawn into the bounds. Vertices that no
    // triangle uses count too.
    min = max = vertices.front();
    for (const Vec3& v : vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
}

uint64_t NavInputGeometry::Hash(uint64_t h) const {
    // Each count goes in ahead of its array, so bytes shifting from one array to the next still
    // change the input. The order of vertices and triangles matters: the same shape listed
    // differently gets another key.
    h = NavHashValue(vertices.size(), h);
    h = NavHashBytes(vertices.data(), vertices.size() * sizeof(Vec3), h);
    h = NavHashValue(triangles.size(), h);
    h = NavHashBytes(triangles.data(), triangles.size() * sizeof(uint32_t), h);
    return NavHashBytes(areas.data(), areas.size(), h);
}

}  // namespace sortie
