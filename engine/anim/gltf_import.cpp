// glTF 2.0 import with tinygltf: node tree, meshes, materials, skins and clips (see model.h).
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/model.h"
#include "engine/core/log.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;

// How file numbers become engine numbers: as they are, or mirrored in X (see model.h).
struct Frame {
    // Set from ModelImportOptions::mirrorX and passed to the node, mesh, skin and clip readers, so
    // geometry, bind matrices and animation share one handedness. Mirroring only some of them
    // would pull a skinned mesh apart from its skeleton.
    bool mirrorX = false;

    // Also used for normals and translation tangents: a mirror is linear and is its own inverse
    // transpose, so directions change the same way as positions.
    Vec3 Point(double x, double y, double z) const {
        return Vec3(static_cast<float>(mirrorX ? -x : x), static_cast<float>(y),
                    static_cast<float>(z));
    }
    // A file quaternion (x, y, z, w).
    Quat Rotation(double x, double y, double z, double w) const {
        // Mirroring in X keeps the turn about X and reverses turns about Y and Z. A quarter turn
        // about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), which is a quarter turn
        // the other way.
        const float s = mirrorX ? -1.0f : 1.0f;
        // The engine quaternion constructor takes w first, while the file stores it last.
        return Quat(static_cast<float>(w), static_cast<float>(x), s * static_cast<float>(y),
                    s * static_cast<float>(z));
    }
    // Gives S * m * S with S = diag(-1, 1, 1, 1). Because S cancels itself, products of converted
    // matrices equal the converted product, so node and inverse bind matrices still combine
    // correctly after import.
    Mat4 Matrix(const Mat4& m) const {
        if (!mirrorX) return m;
        const float s[4] = {-1, 1, 1, 1};
        Mat4 out;
        // An entry changes sign when exactly one of its column and row is 0. So out[3][0], the X
        // translation, flips, while out[0][0], with two sign changes, and out[3][1] stay as they
        // were.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) out[c][r] = m[c][r] * s[c] * s[r];
        return out;
    }
};

// Import failures carry the item they concern; LoadModel prefixes the file.
struct ImportError {
    std::string message;
};

// Widens one stored component to double, which holds a 32-bit unsigned index exactly where a float
// would not. Multi-byte values go through memcpy because p may not be aligned for their type.
double ComponentValue(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<int8_t>(*p);
            // Signed normalized types have one more negative step than positive: -128 / 127 is
            // about -1.008, so the result is clamped to -1. The 16-bit case below does the same
            // for -32768.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default:
            return 0;
    }
}

// Reads an accessor as `count * components` numbers, checking every bound.
std::vector<double> ReadAccessor(const tinygltf::Model& m, int index, const std::string& what,
                                 int* componentsOut = nullptr) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        throw ImportError{what + ": accessor " + std::to_string(index) + " does not exist"};
    const tinygltf::Accessor& a = m.accessors[index];
    if (a.sparse.isSparse) throw ImportError{what + ": sparse accessors are not supported"};
    const int components = tinygltf::GetNumComponentsInType(a.type);
    const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (components <= 0 || size <= 0)
        throw ImportError{what + ": accessor " + std::to_string(index) + " has an unknown type"};
    // Set before the early return for accessors without a buffer view, so callers can check the
    // component count in that case too.
    if (componentsOut) *componentsOut = components;
    std::vector<double> out(a.count * components, 0.0);
    if (a.bufferView < 0) return out;  // all zeros by definition
    if (a.bufferView >= static_cast<int>(m.bufferViews.size()))
        throw ImportError{what + ": buffer view " + std::to_string(a.bufferView) + " is missing"};
    const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size()))
        throw ImportError{what + ": buffer " + std::to_string(view.buffer) + " is missing"};
    const auto& data = m.buffers[view.buffer].data;
    // The view's own stride when it gives one, as in interleaved vertex buffers, otherwise the
    // packed size of an element.
    const int stride = a.ByteStride(view);
    const size_t element = static_cast<size_t>(components) * size;
    if (stride <= 0) throw ImportError{what + ": bad byte stride"};
    const size_t start = view.byteOffset + a.byteOffset;
    // With a count of 0, the unsigned a.count - 1 would wrap around, so the range check is
    // skipped; the copy loop then reads nothing either.
    if (a.count > 0) {
        // The last element needs only its own bytes, not a full stride. Three float VEC3s at
        // stride 16 end at start + 16 * 2 + 12 = start + 44; asking for 48 would reject valid
        // interleaved data.
        const size_t end = start + static_cast<size_t>(stride) * (a.count - 1) + element;
        if (end > view.byteOffset + view.byteLength || end > data.size())
            throw ImportError{what + ": accessor " + std::to_string(index) +
                              " reads past the end of its buffer"};
    }
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        for (int c = 0; c < components; ++c)
            out[i * components + c] = ComponentValue(p + c * size, a.componentType, a.normalized);
    }
    return out;
}

// Fills model.nodes in file order, so a file node index is also a model node index; skins and
// animation channels rely on that. Local transforms are converted first, then parents are derived
// from the child lists, then the hierarchy is checked to be a forest before the roots are chosen.
void ReadNodes(const tinygltf::Model& g, Model& model, const Frame& frame) {
    model.nodes.resize(g.nodes.size());
    for (size_t i = 0; i < g.nodes.size(); ++i) {
        const tinygltf::Node& n = g.nodes[i];
        ModelNode& node = model.nodes[i];
        // Unnamed nodes get a name from their index, such as "node5", because clip tracks refer to
        // their bones by name.
        node.name = n.name.empty() ? "node" + std::to_string(i) : n.name;
        node.mesh = n.mesh;
        node.skin = n.skin;
        // -1 means no mesh or no skin and passes. This check lets ReadSkins index meshes and skins
        // straight from the node.
        if (n.mesh >= static_cast<int>(g.meshes.size()) ||
            n.skin >= static_cast<int>(g.skins.size()))
            throw ImportError{"node \"" + node.name + "\" names a missing mesh or skin"};
        if (n.matrix.size() == 16) {
            Mat4 m;
            // The file lists the matrix column by column, as glm stores it: k = 12 goes to
            // m[3][0], the X translation.
            for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = static_cast<float>(n.matrix[k]);
            Vec3 skew;
            Vec4 perspective;
            glm::decompose(frame.Matrix(m), node.scale, node.rotation, node.position, skew,
                           perspective);
            node.rotation = glm::normalize(node.rotation);
        } else {
            if (n.translation.size() == 3)
                node.position = frame.Point(n.translation[0], n.translation[1], n.translation[2]);
            if (n.rotation.size() == 4)
                node.rotation = glm::normalize(
                    frame.Rotation(n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]));
            // Scale needs no mirroring: for a diagonal matrix the two sign changes cancel.
            if (n.scale.size() == 3) node.scale = Vec3(n.scale[0], n.scale[1], n.scale[2]);
        }
        for (int c : n.children) {
            // Only a node that is its own child is caught here; longer loops are found by the walk
            // from the roots below.
            if (c < 0 || c >= static_cast<int>(g.nodes.size()) || c == static_cast<int>(i))
                throw ImportError{"node \"" + node.name + "\" has a bad child index"};
            node.children.push_back(c);
        }
    }
    for (size_t i = 0; i < model.nodes.size(); ++i)
        for (int c : model.nodes[i].children) {
            // Also rejects a child listed twice under the same parent. With at most one parent per
            // node, the walk below cannot meet a node twice and so must end.
            if (model.nodes[c].parent != -1)
                throw ImportError{"node \"" + model.nodes[c].name + "\" has two parents"};
            model.nodes[c].parent = static_cast<int>(i);
        }
    // A cycle leaves nodes unreachable from every root.
    std::vector<int> stack;
    // Walks down from the nodes without a parent. If A and B are each other's child, both have a
    // parent, neither is pushed, and both stay unreached.
    std::vector<char> reached(model.nodes.size(), 0);
    for (size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].parent < 0) stack.push_back(static_cast<int>(i));
    // Copied because the walk empties the stack, and these nodes serve as the roots when no usable
    // scene exists.
    const std::vector<int> parentless = stack;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        reached[n] = 1;
        for (int c : model.nodes[n].children) stack.push_back(c);
    }
    for (size_t i = 0; i < reached.size(); ++i)
        if (!reached[i])
            throw ImportError{"node \"" + model.nodes[i].name + "\" is part of a cycle"};

    // The default scene wins, then the first one. Nodes outside the chosen scene stay in
    // model.nodes, so indices remain valid, but they do not become roots.
    const int scene = g.defaultScene >= 0 ? g.defaultScene : (g.scenes.empty() ? -1 : 0);
    if (scene >= 0 && scene < static_cast<int>(g.scenes.size())) {
        // A scene entry that is out of range or has a parent is dropped rather than reported.
        for (int n : g.scenes[scene].nodes)
            if (n >= 0 && n < static_cast<int>(model.nodes.size()) && model.nodes[n].parent < 0)
                model.roots.push_back(n);
    } else {
        model.roots = parentless;
    }
}

// A primitive's index list, each checked against its `count` vertices.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& g, int accessor, size_t count,
                                  const std::string& item) {
    std::vector<uint32_t> out;
    // Indices arrive as doubles and are range checked before the cast. ReadMeshes relies on this
    // when it uses them as subscripts into arrays of `count` entries.
    for (double i : ReadAccessor(g, accessor, item + " indices")) {
        if (i < 0 || i >= static_cast<double>(count))
            throw ImportError{item + " has an index past its vertices"};
        out.push_back(static_cast<uint32_t>(i));
    }
    return out;
}

// Appends materials in file order so that a primitive's material index can be used unchanged.
// `folder` is the model's directory, against which texture URIs are resolved.
void ReadMaterials(const tinygltf::Model& g, Model& model, const fs::path& folder) {
    for (const tinygltf::Material& gm : g.materials) {
        MaterialData mat;
        mat.name = gm.name;
        const auto& pbr = gm.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            mat.baseColor = Vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1],
                                 pbr.baseColorFactor[2], pbr.baseColorFactor[3]);
        mat.metallic = static_cast<float>(pbr.metallicFactor);
        // Roughness and smoothness are opposites on the same 0 to 1 scale: roughness 0.3 gives
        // smoothness 0.7.
        mat.smoothness = 1.0f - static_cast<float>(pbr.roughnessFactor);
        if (gm.emissiveFactor.size() == 3)
            mat.emission = Vec3(gm.emissiveFactor[0], gm.emissiveFactor[1], gm.emissiveFactor[2]);
        // Only BLEND counts as transparent; MASK materials are treated like opaque ones here.
        mat.transparent = gm.alphaMode == "BLEND";
        const int tex = pbr.baseColorTexture.index;
        if (tex >= 0 && tex < static_cast<int>(g.textures.size())) {
            const int image = g.textures[tex].source;
            // Only images with a file URI give a path. Images embedded in a buffer have an empty
            // URI and data URIs carry their bytes inline, so both leave baseColorTexture unset.
            // The path is normalised as text, without touching the disk: "models" with
            // "../textures/a.png" gives "textures/a.png".
            if (image >= 0 && image < static_cast<int>(g.images.size()) &&
                !g.images[image].uri.empty() && g.images[image].uri.rfind("data:", 0) != 0)
                mat.baseColorTexture = (folder / g.images[image].uri).lexically_normal().string();
        }
        model.materials.push_back(std::move(mat));
    }
}

// Returns the index of the material named "Default", appending one if there is none, so primitives
// without a material share a single entry. A file material of that name is reused. Appending at
// the end keeps the indices of the file's materials valid.
int DefaultMaterial(Model& model) {
    for (size_t i = 0; i < model.materials.size(); ++i)
        if (model.materials[i].name == "Default") return static_cast<int>(i);
    MaterialData mat;
    mat.name = "Default";
    model.materials.push_back(mat);
    return static_cast<int>(model.materials.size()) - 1;
}

// Joins the triangle primitives of each file mesh into one MeshData with a sub-mesh per imported
// primitive. One mesh is pushed per file mesh, even if it ends up empty, so that node.mesh stays a
// valid index into model.meshes.
void ReadMeshes(const tinygltf::Model& g, Model& model, const Frame& frame) {
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        const tinygltf::Mesh& gm = g.meshes[mi];
        auto mesh = std::make_shared<MeshData>();
        mesh->name = gm.name.empty() ? "mesh" + std::to_string(mi) : gm.name;
        const std::string where = "mesh \"" + mesh->name + "\"";
        // Collected over the whole mesh before any vertex is added. Each vertex array in use must
        // have one entry per position, so an attribute found on one primitive has to be filled in
        // for the others as well.
        bool hasNormals = false, hasTangents = false, hasUvs = false, hasColors = false,
             hasSkin = false;
        for (const auto& p : gm.primitives) {
            hasNormals |= p.attributes.count("NORMAL") > 0;
            hasTangents |= p.attributes.count("TANGENT") > 0;
            hasUvs |= p.attributes.count("TEXCOORD_0") > 0;
            hasColors |= p.attributes.count("COLOR_0") > 0;
            hasSkin |= p.attributes.count("JOINTS_0") > 0 && p.attributes.count("WEIGHTS_0") > 0;
        }
        for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = gm.primitives[pi];
            const std::string item = where + " primitive " + std::to_string(pi);
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
                Log::Warning("Skipped " + item + " of " + model.assetPath +
                             ": only triangles are imported");
                // Skipped primitives add no sub-mesh, so sub-mesh numbers can be lower than the
                // primitive numbers in the file.
                continue;
            }
            auto pos = p.attributes.find("POSITION");
            if (pos == p.attributes.end()) throw ImportError{item + " has no POSITION"};
            // Taken before this primitive's vertices are appended; it is the offset that turns the
            // primitive's own indices into indices of the joined mesh.
            const auto base = static_cast<uint32_t>(mesh->positions.size());
            int comps = 0;
            const auto positions = ReadAccessor(g, pos->second, item + " POSITION", &comps);
            if (comps != 3) throw ImportError{item + " POSITION is not VEC3"};
            const size_t count = positions.size() / 3;
            std::vector<uint32_t> triangles;
            if (p.indices >= 0) {
                triangles = ReadIndices(g, p.indices, count, item);
            } else {
                // Without an index list the vertices are used in order, 0, 1, 2 and so on, three
                // to a triangle.
                triangles.resize(count);
                std::iota(triangles.begin(), triangles.end(), 0u);
            }
            // Primitives often share one vertex buffer: each part keeps only the vertices its
            // triangles use (in file order), renumbered from 0.
            std::vector<bool> referenced(count, false);
            for (uint32_t i : triangles) referenced[i] = true;
            // For triangles {7, 5, 9}, used becomes {5, 7, 9} and renumbered maps 5 to 0, 7 to 1
            // and 9 to 2, so the stored indices are base + 1, base + 0 and base + 2. The attribute
            // loops below must also walk `used`, or their entries would no longer line up with the
            // positions.
            std::vector<uint32_t> used, renumbered(count, 0);
            for (uint32_t v = 0; v < count; ++v) {
                if (!referenced[v]) continue;
                renumbered[v] = static_cast<uint32_t>(used.size());
                used.push_back(v);
            }
            for (uint32_t v : used)
                mesh->positions.push_back(
                    frame.Point(positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]));

            // Optional attributes; a primitive without one gets neutral values when another
            // primitive of the mesh has it.
            auto attribute = [&](const char* name, int wantComps) -> std::vector<double> {
                auto it = p.attributes.find(name);
                // An empty result tells the caller to write its neutral value for every used
                // vertex.
                if (it == p.attributes.end()) return {};
                int c = 0;
                auto values = ReadAccessor(g, it->second, item + " " + name, &c);
                // Attributes are read with the same vertex numbers as the positions, so a shorter
                // one would be read past its end.
                if (values.size() / std::max(c, 1) != count)
                    throw ImportError{item + " " + name + " count differs from POSITION"};
                if (wantComps && c != wantComps && !(wantComps == 4 && c == 3))
                    throw ImportError{item + " " + name + " has the wrong type"};
                if (c == 3 && wantComps == 4) {  // RGB colour: add alpha 1
                    std::vector<double> rgba(count * 4);
                    for (size_t v = 0; v < count; ++v) {
                        for (int k = 0; k < 3; ++k) rgba[v * 4 + k] = values[v * 3 + k];
                        rgba[v * 4 + 3] = 1;
                    }
                    return rgba;
                }
                return values;
            };
            if (hasNormals) {
                const auto n = attribute("NORMAL", 3);
                for (uint32_t v : used)
                    mesh->normals.push_back(
                        n.empty() ? Vec3(0, 1, 0)
                                  : frame.Point(n[v * 3], n[v * 3 + 1], n[v * 3 + 2]));
            }
            if (hasTangents) {
                // A mirror flips the bitangent, so the handedness sign flips too.
                const auto t = attribute("TANGENT", 4);
                const float s = frame.mirrorX ? -1.0f : 1.0f;
                for (uint32_t v : used)
                    mesh->tangents.push_back(t.empty() ? Vec4(1, 0, 0, 1)
                                                       : Vec4(s * t[v * 4], t[v * 4 + 1],
                                                              t[v * 4 + 2], s * t[v * 4 + 3]));
            }
            if (hasUvs) {
                const auto uv = attribute("TEXCOORD_0", 2);
                for (uint32_t v : used)
                    mesh->uvs.push_back(uv.empty() ? Vec2(0) : Vec2(uv[v * 2], uv[v * 2 + 1]));
            }
            if (hasColors) {
                const auto c = attribute("COLOR_0", 4);
                for (uint32_t v : used)
                    mesh->colors.push_back(
                        c.empty() ? Vec4(1)
                                  : Vec4(c[v * 4], c[v * 4 + 1], c[v * 4 + 2], c[v * 4 + 3]));
            }
            if (hasSkin) {
                const auto j = attribute("JOINTS_0", 4);
                const auto w = attribute("WEIGHTS_0", 4);
                // Vertices of a primitive without skin data get joint 0 at full weight and so
                // follow the first joint of the skin rigidly.
                for (uint32_t v : used) {
                    std::array<uint16_t, 4> joints{0, 0, 0, 0};
                    Vec4 weights(1, 0, 0, 0);
                    if (!j.empty() && !w.empty()) {
                        for (int k = 0; k < 4; ++k) {
                            joints[k] = static_cast<uint16_t>(j[v * 4 + k]);
                            weights[k] = static_cast<float>(w[v * 4 + k]);
                        }
                        // Weights are rescaled to add up to 1, since rounded or quantised ones may
                        // not: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). A sum of 0 would divide
                        // by zero, so the vertex goes wholly to its first listed joint.
                        const float sum = weights.x + weights.y + weights.z + weights.w;
                        weights = sum > 0 ? weights / sum : Vec4(1, 0, 0, 0);
                    }
                    mesh->joints.push_back(joints);
                    mesh->weights.push_back(weights);
                }
            }

            SubMesh sub;
            sub.firstIndex = static_cast<uint32_t>(mesh->indices.size());
            // Positions hold only the used vertices, so the file's index has to pass through
            // `renumbered` before the base is added.
            for (uint32_t i : triangles) mesh->indices.push_back(base + renumbered[i]);
            sub.indexCount = static_cast<uint32_t>(mesh->indices.size()) - sub.firstIndex;
            // The corner swap below touches i + 1 and i + 2, so it depends on whole triangles.
            if (sub.indexCount % 3 != 0) throw ImportError{item + " is not a triangle list"};
            // A mirror reverses the winding; swapping two corners keeps the file's front faces.
            if (frame.mirrorX)
                for (uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; i += 3)
                    std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
            // The range is tested against model.materials, so ReadMaterials has to run first.
            sub.materialIndex =
                p.material >= 0 && p.material < static_cast<int>(model.materials.size())
                    ? p.material
                    : DefaultMaterial(model);
            mesh->subMeshes.push_back(sub);
        }
        model.meshes.push_back(std::move(mesh));
    }
}

// Reads the joints with their inverse bind matrices, then hands the matrices to the meshes. Needs
// nodes and meshes in place: joints are node indices, and the second loop goes from each node to
// its mesh and skin.
void ReadSkins(const tinygltf::Model& g, Model& model, const Frame& frame) {
    for (size_t si = 0; si < g.skins.size(); ++si) {
        const tinygltf::Skin& gs = g.skins[si];
        ModelSkin skin;
        skin.name = gs.name.empty() ? "skin" + std::to_string(si) : gs.name;
        const std::string item = "skin \"" + skin.name + "\"";
        for (int j : gs.joints) {
            if (j < 0 || j >= static_cast<int>(model.nodes.size()))
                throw ImportError{item + " names a missing joint node"};
            skin.joints.push_back(j);
        }
        if (gs.inverseBindMatrices >= 0) {
            const auto m = ReadAccessor(g, gs.inverseBindMatrices, item + " inverseBindMatrices");
            // Comparing the total number of values catches both a wrong matrix count and an
            // accessor that is not 4x4. Two joints need 32 numbers.
            if (m.size() != skin.joints.size() * 16)
                throw ImportError{item + " has " + std::to_string(m.size() / 16) +
                                  " inverse bind matrices for " +
                                  std::to_string(skin.joints.size()) + " joints"};
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                Mat4 ibm;
                for (int k = 0; k < 16; ++k) ibm[k / 4][k % 4] = static_cast<float>(m[j * 16 + k]);
                // Converted in the same way as the node transforms; otherwise a joint's world
                // matrix times its inverse bind matrix would no longer cancel out in the bind
                // pose.
                skin.inverseBindMatrices.push_back(frame.Matrix(ibm));
            }
        } else {
            // glTF lets a skin leave the matrices out, which means identity for each joint.
            skin.inverseBindMatrices.assign(skin.joints.size(), Mat4(1));
        }
        model.skins.push_back(std::move(skin));
    }
    // A skinned mesh carries the matrices of the skin its node uses.
    for (const ModelNode& node : model.nodes) {
        if (node.mesh < 0 || node.skin < 0) continue;
        MeshData& mesh = *model.meshes[node.mesh];
        // A mesh holds one set of matrices, so when several nodes use it with a skin, the first in
        // file order supplies them.
        if (!mesh.inverseBindMatrices.empty()) continue;
        mesh.inverseBindMatrices = model.skins[node.skin].inverseBindMatrices;
        // Checked here because the joint count is not known while the mesh is read. Joints with
        // zero weight are checked as well.
        for (const auto& j : mesh.joints)
            for (uint16_t b : j)
                if (b >= mesh.inverseBindMatrices.size())
                    throw ImportError{"mesh \"" + mesh.name + "\" names joint " +
                                      std::to_string(b) + " past its skin"};
    }
}

Interpolation ParseInterpolation(const std::string& s, const std::string& item) {
    // An absent interpolation means LINEAR in glTF.
    if (s == "LINEAR" || s.empty()) return Interpolation::Linear;
    if (s == "STEP") return Interpolation::Step;
    if (s == "CUBICSPLINE") return Interpolation::CubicSpline;
    throw ImportError{item + " has an unknown interpolation \"" + s + "\""};
}

// Adds what glTF animations have no field for: the loop flag, events and named float curves, read
// from the animation's extras JSON. Each part is optional, and without extras the clip keeps its
// defaults.
void ReadClipExtras(const std::string& extras, AnimationClip& clip, const std::string& item) {
    if (extras.empty()) return;
    // Parsing with exceptions off yields a discarded value on bad syntax, which is not an object,
    // so malformed text and a wrong top-level type share one error.
    nlohmann::json j = nlohmann::json::parse(extras, nullptr, false);
    if (!j.is_object()) throw ImportError{item + " extras are not a JSON object"};
    try {
        if (j.contains("loop")) clip.loop = j.at("loop").get<bool>();
        if (j.contains("events")) {
            for (const auto& e : j.at("events")) {
                ClipEvent ev;
                ev.time = e.at("time").get<float>();
                ev.function = e.at("function").get<std::string>();
                // Time and function are required and throw when missing; the three payload values
                // fall back to 0 or an empty string.
                ev.floatValue = e.value("float", 0.0f);
                ev.intValue = e.value("int", 0);
                ev.stringValue = e.value("string", std::string());
                if (ev.function.empty() || !(ev.time >= 0))
                    throw ImportError{item + " has an event without function or with a bad time"};
                clip.events.push_back(std::move(ev));
            }
        }
        if (j.contains("curves")) {
            for (auto it = j.at("curves").begin(); it != j.at("curves").end(); ++it) {
                ClipCurve curve;
                curve.name = it.key();
                for (const auto& k : it.value()) {
                    if (!k.is_array() || k.size() < 2)
                        throw ImportError{item + " curve \"" + curve.name +
                                          "\" has a key that is not [t, v, in, out]"};
                    CurveKey key;
                    key.time = k[0].get<float>();
                    key.value = k[1].get<float>();
                    // Tangents may be left out and are then 0, so a [t, v] key is flat on both
                    // sides.
                    key.inTangent = k.size() > 2 ? k[2].get<float>() : 0.0f;
                    key.outTangent = k.size() > 3 ? k[3].get<float>() : 0.0f;
                    curve.curve.AddKey(key);
                }
                clip.curves.push_back(std::move(curve));
            }
        }
    } catch (const nlohmann::json::exception& e) {
        // Missing fields and wrong types surface as json exceptions; they are turned into
        // ImportError so that LoadModel reports them like other import failures. The ImportErrors
        // thrown inside the block are of another type and pass through.
        throw ImportError{item + " extras: " + e.what()};
    }
}

// Builds one clip per animation, gathering its channels into one track per bone. Tracks name their
// bone instead of holding a node index, so ReadNodes must have given the nodes their names.
void ReadClips(const tinygltf::Model& g, Model& model, const Frame& frame) {
    for (size_t ai = 0; ai < g.animations.size(); ++ai) {
        const tinygltf::Animation& ga = g.animations[ai];
        auto clip = std::make_shared<AnimationClip>();
        clip->name = ga.name.empty() ? "Animation" + std::to_string(ai) : ga.name;
        clip->assetPath = model.assetPath + "#" + clip->name;
        const std::string item = "animation \"" + clip->name + "\"";
        for (const tinygltf::AnimationChannel& ch : ga.channels) {
            if (ch.target_path == "weights") continue;  // morph targets are not animated
            if (ch.target_node < 0 || ch.target_node >= static_cast<int>(model.nodes.size()))
                throw ImportError{item + " has a channel without a target node"};
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(ga.samplers.size()))
                throw ImportError{item + " has a channel with a missing sampler"};
            const tinygltf::AnimationSampler& s = ga.samplers[ch.sampler];
            const std::string bone = model.nodes[ch.target_node].name;
            const std::string where = item + " channel " + bone + "." + ch.target_path;
            const Interpolation interp = ParseInterpolation(s.interpolation, where);
            const auto in = ReadAccessor(g, s.input, where + " input");
            int comps = 0;
            const auto out = ReadAccessor(g, s.output, where + " output", &comps);
            // A cubic key stores three values in a row: in-tangent, value, out-tangent. Two cubic
            // rotation keys therefore need 2 * 3 * 4 = 24 numbers, where linear ones need 8.
            const size_t perKey = interp == Interpolation::CubicSpline ? 3 : 1;
            // Equal neighbouring times are accepted; the negated comparison also rejects NaN.
            for (size_t k = 1; k < in.size(); ++k)
                if (!(in[k] >= in[k - 1])) throw ImportError{where + " times are not increasing"};
            if (in.empty() || out.size() != in.size() * perKey * comps)
                throw ImportError{where + " has " +
                                  std::to_string(out.size() / std::max(comps, 1)) + " values for " +
                                  std::to_string(in.size()) + " keys"};

            // Translation, rotation and scale of a bone arrive as separate channels and meet in
            // one track. The track is looked up anew for each channel, since push_back may move
            // the tracks and leave an older pointer dangling.
            BoneTrack* track = nullptr;
            for (auto& t : clip->tracks)
                if (t.bone == bone) track = &t;
            if (!track) {
                clip->tracks.push_back(BoneTrack{bone, {}, {}, {}});
                track = &clip->tracks.back();
            }
            std::vector<float> times(in.begin(), in.end());
            const size_t n = out.size() / comps;
            if (ch.target_path == "rotation") {
                if (comps != 4) throw ImportError{where + " is not VEC4"};
                track->rotation.interpolation = interp;
                track->rotation.times = std::move(times);
                for (size_t v = 0; v < n; ++v) {
                    Quat q =
                        frame.Rotation(out[v * 4], out[v * 4 + 1], out[v * 4 + 2], out[v * 4 + 3]);
                    // Values are normalised; cubic tangents are not.
                    const bool isTangent = perKey == 3 && v % 3 != 1;
                    // In each group of three, index 1 is the value, so v = 1, 4, 7 are normalised.
                    // Tangents are rates of change whose length matters, and a zero tangent has no
                    // direction to normalise.
                    track->rotation.values.push_back(isTangent ? q : glm::normalize(q));
                }
            } else if (ch.target_path == "translation" || ch.target_path == "scale") {
                if (comps != 3) throw ImportError{where + " is not VEC3"};
                const bool translation = ch.target_path == "translation";
                KeyTrack<Vec3>& t = translation ? track->translation : track->scale;
                t.interpolation = interp;
                t.times = std::move(times);
                // Cubic tangents take the same path as values: negating X is linear, so it is
                // right for both. Scale is copied unmirrored, as in ReadNodes.
                for (size_t v = 0; v < n; ++v)
                    t.values.push_back(translation
                                           ? frame.Point(out[v * 3], out[v * 3 + 1], out[v * 3 + 2])
                                           : Vec3(out[v * 3], out[v * 3 + 1], out[v * 3 + 2]));
            } else {
                throw ImportError{where + " has an unknown target path"};
            }
        }
        ReadClipExtras(ga.extras_json_string, *clip, item);
        // Called last, when the tracks, events and curves are all in the clip.
        clip->Finish();
        model.clips.push_back(std::move(clip));
    }
}

}  // namespace

// Linear search by exact name. Names need not be unique in a file; the first match wins.
int Model::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Like FindNode, returns the first exact match. The returned pointer shares ownership, so the clip
// can outlive the model.
std::shared_ptr<AnimationClip> Model::FindClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

std::shared_ptr<Model> LoadModel(const std::string& path, std::string* error,
                                 const ModelImportOptions& options) {
    // Logs the message, copies it to `error` when given, and returns null, so each failure can be
    // a single return. On success `error` is left untouched.
    auto fail = [&](const std::string& message) -> std::shared_ptr<Model> {
        const std::string text = "Cannot load model " + path + ": " + message;
        Log::Error(text);
        if (error) *error = text;
        return nullptr;
    };
    std::error_code ec;
    // The error_code overload does not throw; a directory or an unreadable path just gives false
    // and ends in the same message.
    if (!fs::is_regular_file(path, ec)) return fail("no such file");

    tinygltf::TinyGLTF loader;
    // Makes tinygltf keep the raw text of extras. Without it extras_json_string would be empty,
    // and ReadClipExtras would silently skip loop flags, events and curves.
    loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
    // Pixels are decoded by the renderer from the texture path; keep only the URI here.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model g;
    std::string err, warn;
    const std::string ext = fs::path(path).extension().string();
    // Any other extension is read as glTF JSON text.
    const bool binary = ext == ".glb" || ext == ".GLB";
    const bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, path)
                           : loader.LoadASCIIFromFile(&g, &err, &warn, path);
    if (!ok) return fail(err.empty() ? "not a glTF 2.0 file" : err);
    if (!warn.empty()) Log::Warning("Model " + path + ": " + warn);

    auto model = std::make_shared<Model>();
    model->assetPath = path;
    try {
        const Frame frame{options.mirrorX};
        // The order matters. Skins and clips look up nodes, meshes check their material indices
        // against the materials, and skins write into the meshes. An ImportError on the way drops
        // the partly filled model, so the caller gets null instead of half a model.
        ReadNodes(g, *model, frame);
        ReadMaterials(g, *model, fs::path(path).parent_path());
        ReadMeshes(g, *model, frame);
        ReadSkins(g, *model, frame);
        ReadClips(g, *model, frame);
    } catch (const ImportError& e) {
        return fail(e.message);
    }
    return model;
}

}  // namespace sortie
