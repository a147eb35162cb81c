#pragma once
// The skinned body as plain arrays, ready to be written to a file: one shared vertex set and
// one triangle list per paint (each becomes a primitive with its own material).
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "tools/humangen/paint.h"

namespace sortie::humangen {

struct BodyMesh {
    std::vector<glm::vec3> positions;             // metres, model space, bind pose
    std::vector<glm::vec3> normals;               // unit, one per position
    std::vector<std::array<uint16_t, 4>> joints;  // joint indices (Bone values)
    std::vector<glm::vec4> weights;               // sum to 1, matching `joints`
    // Triangles per paint, in the engine's frame: cross(b - a, c - a) points out of the body.
    // The writer swaps two corners of each when it mirrors the mesh into the file.
    std::array<std::vector<uint32_t>, kPaintCount> indices;
};

}  // namespace sortie::humangen
