/*
 * Collects coloured polygons in plain arrays and converts them to glTF. Box, Prism and Loft all
 * end in Face, which writes the vertices and indices, so the winding and flat-shading rules live
 * there. A model starts with NewModel, whose material 0 AddMeshNode relies on; AddMeshNode then
 * mirrors a finished mesh and appends it. It does not touch the scene's node list, so the caller
 * must link the returned index into a scene or a parent.
 */
#include "tools/heligen/mesh_builder.h"

#include <cmath>
#include <utility>

#include "tools/humangen/gltf_buffer.h"

namespace sortie::heligen {

// At 90 degrees the point (0, 0, 1) becomes (1, 0, 0).
vec3 RotateY(const vec3& p, float degrees) {
    const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return vec3(c * p.x + s * p.z, p.y, -s * p.x + c * p.z);
}

// The normal comes from the first three corners, so they must not lie on one line. Vertices are
// not shared between faces, which keeps the edges hard. The polygon is split as a fan from its
// first corner: a quad gives 0-1-2 and 0-2-3.
void MeshBuilder::Face(const std::vector<vec3>& corners, const vec4& color) {
    if (corners.size() < 3) return;
    const vec3 n = glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    const auto base = static_cast<uint32_t>(positions.size());
    for (const vec3& p : corners) {
        positions.push_back(p);
        normals.push_back(n);
        colors.push_back(color);
    }
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

void MeshBuilder::Box(vec3 center, vec3 size, const vec4& color, float yawDegrees) {
    MeshBuilder local;
    local.Loft({{vec3(0, 0, -size.z / 2), size.x, size.y}, {vec3(0, 0, size.z / 2), size.x, size.y}},
               [&](int, int) { return color; });
    // Turning happens while the box is still centred on the origin, so it spins about its own
    // centre; normals are turned but not moved.
    for (vec3& p : local.positions) p = center + RotateY(p, yawDegrees);
    for (vec3& n : local.normals) n = RotateY(n, yawDegrees);
    Append(local);
}

void MeshBuilder::Prism(vec3 from, vec3 to, float radiusFrom, float radiusTo, int sides,
                        const vec4& color) {
    const vec3 d = glm::normalize(to - from);
    // The helper axis must not be nearly parallel to d, or the cross product would vanish; an
    // upright prism therefore uses X.
    const vec3 helper = std::abs(d.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    const vec3 u = glm::normalize(glm::cross(helper, d));
    // u, v and d form a right-handed set, so rising k runs counter-clockwise about d and the side
    // quads face outward. The two ends must differ for d to exist.
    const vec3 v = glm::cross(d, u);
    std::vector<vec3> a(sides), b(sides);
    for (int k = 0; k < sides; ++k) {
        const float t = 2 * kPi * k / sides;
        const vec3 radial = std::cos(t) * u + std::sin(t) * v;
        a[k] = from + radiusFrom * radial;
        b[k] = to + radiusTo * radial;
    }
    for (int k = 0; k < sides; ++k) {
        const int j = (k + 1) % sides;
        Quad(a[k], a[j], b[j], b[k], color);
    }
    Face(b, color);
    // The starting end faces backward along d, so its corners are taken in reverse.
    Face(std::vector<vec3>(a.rbegin(), a.rend()), color);
}

void MeshBuilder::Append(const MeshBuilder& other) {
    // Taken before the insert, as the other mesh's indices count from its own first vertex.
    const auto base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

// The white base colour lets the vertex colours through unchanged. The scene starts without nodes;
// the builders fill it in.
tinygltf::Model NewModel(float roughness) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "heligen";
    tinygltf::Material material;
    material.name = "Painted";
    material.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = roughness;
    model.materials.push_back(material);
    model.scenes.emplace_back();
    model.defaultScene = 0;
    return model;
}

int AddMeshNode(tinygltf::Model& model, const MeshBuilder& mesh, const std::string& name,
                const vec3& translation) {
    // The file is right-handed: mirror X, which also turns every triangle's winding around.
    std::vector<float> positions, normals, colors;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const vec3 p = mesh.positions[i], n = mesh.normals[i];
        const vec4 c = mesh.colors[i];
        positions.insert(positions.end(), {-p.x, p.y, p.z});
        normals.insert(normals.end(), {-n.x, n.y, n.z});
        colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
    }
    std::vector<uint32_t> indices = mesh.indices;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);

    humangen::GltfBuffer buffer(model);
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = 0;
    primitive.attributes["POSITION"] =
        buffer.floats(positions, 3, true, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["NORMAL"] = buffer.floats(normals, 3, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["COLOR_0"] = buffer.floats(colors, 4, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.indices = buffer.indices(indices);

    tinygltf::Mesh gltfMesh;
    gltfMesh.name = name;
    gltfMesh.primitives.push_back(primitive);
    model.meshes.push_back(gltfMesh);

    tinygltf::Node node;
    node.name = name;
    node.mesh = static_cast<int>(model.meshes.size()) - 1;
    // The offset is mirrored like the vertices, so a part at x 0.1 is written at -0.1. A zero
    // offset is left out because it is glTF's default.
    if (translation != vec3(0)) node.translation = {-translation.x, translation.y, translation.z};
    model.nodes.push_back(node);
    return static_cast<int>(model.nodes.size()) - 1;
}

}  // namespace sortie::heligen
