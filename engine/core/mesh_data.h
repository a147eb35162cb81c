#pragma once
// Plain CPU mesh data shared between the modules that make meshes (model import, primitives,
// generated content) and the renderer that draws them. No GPU state lives here.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

struct SubMesh {
    uint32_t firstIndex = 0;  // into MeshData::indices
    uint32_t indexCount = 0;  // a multiple of 3 (triangles)
    int materialIndex = 0;    // into the owner's material list
};

struct MeshData {
    std::string name;
    std::vector<Vec3> positions;                  // metres, mesh space
    std::vector<Vec3> normals;                    // empty or one per position
    std::vector<Vec4> tangents;                   // empty or one per position
    std::vector<Vec2> uvs;                        // empty or one per position
    std::vector<Vec4> colors;                     // empty or one per position, linear RGBA
    std::vector<std::array<uint16_t, 4>> joints;  // skinned: bone indices into the skin
    std::vector<Vec4> weights;                    // skinned: sum to 1
    std::vector<uint32_t> indices;                // triangles
    std::vector<SubMesh> subMeshes;               // at least one when drawn
    // Skin: one inverse bind matrix per bone (mesh space to bone space at bind time).
    std::vector<Mat4> inverseBindMatrices;
    uint64_t version = 0;  // bump after editing so the renderer re-uploads

    bool skinned() const { return !joints.empty() && !inverseBindMatrices.empty(); }
};

// Material description as authored in a model or content file; the renderer turns it into a
// material of its "Standard" shader.
struct MaterialData {
    std::string name;
    Vec4 baseColor{1, 1, 1, 1};
    std::string baseColorTexture;  // content-relative path, may be empty
    float metallic = 0.0f;
    float smoothness = 0.5f;
    Vec3 emission{0, 0, 0};
    bool transparent = false;
};

}  // namespace sortie
