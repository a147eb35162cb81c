#pragma once
// Mesh: a shared asset wrapping MeshData. The renderer uploads it on first draw and again
// whenever data.version changes; edit `data`, then call MarkChanged().
#include <memory>
#include <string>

#include "engine/core/mesh_data.h"
#include "engine/math/bounds.h"

namespace sortie {

class Mesh {
public:
    static constexpr const char* kAssetType = "Mesh";
    Mesh() = default;
    explicit Mesh(MeshData d) : data(std::move(d)) { RecalculateBounds(); }

    MeshData data;
    std::string assetPath;
    const std::string& name() const { return data.name; }

    // Bumps the version (re-upload) and recomputes the bounds.
    void MarkChanged();
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Face normals averaged per vertex, for meshes made without normals.
    void RecalculateNormals();
    size_t vertexCount() const { return data.positions.size(); }

    // Per-vertex colours; setting them (one per vertex) marks the mesh changed.
    bool SetColors(std::vector<Vec4> colors);

private:
    Bounds bounds_;
};

}  // namespace sortie
