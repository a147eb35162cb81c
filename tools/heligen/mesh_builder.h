#pragma once
// Flat-shaded low-poly meshes with one colour per face, built in the engine's frame (Y up,
// Z forward, X right) and turned into glTF primitives (mirrored in X, as the files are
// right-handed).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <tiny_gltf.h>

namespace sortie::heligen {

inline constexpr float kPi = 3.14159265358979f;

using glm::vec3;
using glm::vec4;

// `p` turned by `degrees` of engine yaw (+Z toward +X) about the Y axis.
vec3 RotateY(const vec3& p, float degrees);

struct MeshBuilder {
    std::vector<vec3> positions, normals;
    std::vector<vec4> colors;
    std::vector<uint32_t> indices;

    // A polygon (convex, counter-clockwise seen from outside, 3+ corners), one flat colour.
    void Face(const std::vector<vec3>& corners, const vec4& color);
    void Quad(vec3 a, vec3 b, vec3 c, vec3 d, const vec4& color) { Face({a, b, c, d}, color); }
    // An axis-aligned box, or one rotated by `yawDegrees` about Y.
    void Box(vec3 center, vec3 size, const vec4& color, float yawDegrees = 0);
    // A prism of `sides` faces between two points with the given radii (a cylinder or cone).
    void Prism(vec3 from, vec3 to, float radiusFrom, float radiusTo, int sides, const vec4& color);
    // A tube through rectangular sections (centre, width, height) along Z, low to high z;
    // `color(section, side)` colours the band after `section` on side 0 top, 1 right,
    // 2 bottom, 3 left. Both ends are closed.
    struct Section {
        vec3 center;
        float width, height;
    };
    template <class ColorFn>
    void Loft(const std::vector<Section>& sections, ColorFn color);

    void Append(const MeshBuilder& other);
};

// Adds `mesh` to `model` as a mesh named `name` (material 0, COLOR_0 vertex colours) and a
// node holding it; returns the node index.
int AddMeshNode(tinygltf::Model& model, const MeshBuilder& mesh, const std::string& name,
                const vec3& translation = vec3(0));

// A model with one plain material whose base colour multiplies the vertex colours.
tinygltf::Model NewModel(float roughness = 0.8f);

// --- template ---

template <class ColorFn>
void MeshBuilder::Loft(const std::vector<Section>& sections, ColorFn color) {
    auto corners = [](const Section& s) {
        const float w = s.width / 2, h = s.height / 2;
        // top-left, top-right, bottom-right, bottom-left, seen from the front (+Z).
        return std::vector<vec3>{s.center + vec3(-w, h, 0), s.center + vec3(w, h, 0),
                                 s.center + vec3(w, -h, 0), s.center + vec3(-w, -h, 0)};
    };
    for (size_t i = 0; i + 1 < sections.size(); ++i) {
        const auto a = corners(sections[i]), b = corners(sections[i + 1]);
        for (int side = 0; side < 4; ++side) {
            const int j = (side + 1) % 4;
            Quad(a[side], b[side], b[j], a[j], color(static_cast<int>(i), side));
        }
    }
    const auto first = corners(sections.front()), last = corners(sections.back());
    Face({first[0], first[1], first[2], first[3]}, color(-1, 0));
    Face({last[3], last[2], last[1], last[0]}, color(static_cast<int>(sections.size()) - 1, 0));
}

}  // namespace sortie::heligen
