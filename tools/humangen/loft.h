#pragma once
// Lofted skinned shapes: a closed surface through a sequence of rings (superellipses across
// an axis), each ring bound to one or two bones. Every body part is one loft.
#include <vector>

#include <glm/vec3.hpp>

#include "tools/humangen/body_mesh.h"
#include "tools/humangen/skeleton.h"

namespace sortie::humangen {

// One or two bones a ring follows; `weight` is the first bone's share (0..1).
struct RingSkin {
    Bone first = Root;
    Bone second = Root;
    float weight = 1;
};
inline RingSkin rigid(Bone b) {
    return {b, b, 1};
}
inline RingSkin blend(Bone a, Bone b, float shareOfA) {
    return {a, b, shareOfA};
}

struct Ring {
    glm::vec3 centre{0};  // model space, bind pose, metres
    float halfU = 0.05f;  // metres along the loft's U axis
    float halfV = 0.05f;  // metres along the loft's V axis
    RingSkin skin;
};

struct LoftShape {
    glm::vec3 axis{0, 1, 0};   // general direction of travel from the first ring to the last
    glm::vec3 uHint{1, 0, 0};  // U axis of the rings (made perpendicular to `axis`)
    int sides = 12;            // vertices per ring, >= 3
    float squareness = 1;      // 1 = ellipse; below 1 flattens the sides toward a box (> 0.3)
};

class MeshBuilder {
public:
    // Adds a closed loft (both ends capped with a fan). Needs at least two rings.
    void loft(const std::vector<Ring>& rings, const LoftShape& shape, Paint paint);
    // Smooth normals per part (faces of one loft share normals, parts do not).
    BodyMesh finish();

private:
    uint32_t addVertex(glm::vec3 position, const RingSkin& skin);
    void triangle(Paint paint, uint32_t a, uint32_t b, uint32_t c);

    BodyMesh mesh_;
    std::vector<glm::vec3> accumulated_;  // face-normal sums per vertex
};

}  // namespace sortie::humangen
