#pragma once
// NavInputGeometry: the triangle soup a navigation mesh is baked from, in world space.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

struct NavInputGeometry {
    std::vector<Vec3> vertices;       // metres, world space
    std::vector<uint32_t> triangles;  // three vertex indices a triangle
    std::vector<uint8_t> areas;       // one area index (0..15) a triangle, see nav_areas.h

    size_t triangleCount() const { return triangles.size() / 3; }
    bool empty() const { return triangles.empty(); }

    // Appends `positions` (mesh space) transformed by `localToWorld`, with `indices` (three a
    // triangle) all of area `area`.
    void AddMesh(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                 const Mat4& localToWorld, uint8_t area);
    // Appends the twelve triangles of a box of `size` centred at the origin of `localToWorld`.
    void AddBox(const Mat4& localToWorld, const Vec3& size, uint8_t area);
    // Appends a horizontal rectangle from `min` to `max` (x and z) at height y.
    void AddQuad(const Vec3& min, const Vec3& max, uint8_t area);

    // Empty when the triangles index existing vertices, every vertex is finite and each
    // triangle has an area in range; otherwise names the first fault.
    std::string Validate() const;
    // World bounds of the vertices (zero when empty).
    void Bounds(Vec3& min, Vec3& max) const;
    // A hash of vertices, triangles and areas, for cache keys.
    uint64_t Hash(uint64_t seed) const;
};

}  // namespace sortie
