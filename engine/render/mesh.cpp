/*
 * Maintains what is derived from a mesh's data: bounds, normals and the version number that tells
 * the renderer to upload again. Code that edits the data directly must call MarkChanged
 * afterwards.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace sortie {

void Mesh::MarkChanged() {
    ++data.version;
    RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    if (data.positions.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = data.positions[0], hi = data.positions[0];
    for (const Vec3& p : data.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Extents are half sizes: x from -1 to 3 gives centre 1 and extent 2.
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    data.normals.assign(data.positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        const uint32_t a = data.indices[i], b = data.indices[i + 1], c = data.indices[i + 2];
        if (a >= data.positions.size() || b >= data.positions.size() || c >= data.positions.size())
            continue;
        // Left-handed with clockwise front faces: (b - a) x (c - a) points out.
        const Vec3 n = glm::cross(data.positions[b] - data.positions[a],
                                  data.positions[c] - data.positions[a]);
        // The cross product's length is twice the triangle's area, so larger faces weigh more in
        // the sum; normalizing waits until all faces are added.
        data.normals[a] += n;
        data.normals[b] += n;
        data.normals[c] += n;
    }
    for (Vec3& n : data.normals) n = mathx::Normalized(n);
    ++data.version;
}

bool Mesh::SetColors(std::vector<Vec4> colors) {
    // A wrong count changes nothing, not even the version.
    if (colors.size() != data.positions.size()) return false;
    data.colors = std::move(colors);
    ++data.version;
    return true;
}

}  // namespace sortie
