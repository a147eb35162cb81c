#include "tools/humangen/gltf_model.h"

#include <array>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "tools/humangen/clip_extras.h"
#include "tools/humangen/gltf_buffer.h"

namespace sortie::humangen {
namespace {

// Engine frame -> file frame. The engine has +X on the character's right; glTF is
// right-handed with the front at +Z, so +X is the model's left: the file is the engine's
// numbers mirrored in X (S = diag(-1, 1, 1)). Positions, translations and normals map to S v,
// rotations to S R S, matrices to S M S.
glm::vec3 toGltfPosition(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}

glm::quat toGltfRotation(glm::quat q) {
    return glm::quat(q.w, q.x, -q.y, -q.z);
}

glm::mat4 toGltfMatrix(const glm::mat4& m) {
    const glm::mat4 s = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    return s * m * s;
}

std::vector<double> asDoubles(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

// The head's mesh node follows the joints.
constexpr int kHeadMeshNode = kFirstJointNode + BoneCount;

void addNodes(tinygltf::Model& model) {
    tinygltf::Node humanoid;
    humanoid.name = "Humanoid";
    humanoid.children = {1, kFirstJointNode + Root, kHeadMeshNode};
    model.nodes.push_back(humanoid);

    tinygltf::Node body;
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    model.nodes.push_back(body);

    for (int b = 0; b < BoneCount; ++b) {
        tinygltf::Node joint;
        joint.name = skeleton()[b].name;
        const glm::vec3 offset = bindOffset(Bone(b));
        if (glm::length(offset) > 0) joint.translation = asDoubles(toGltfPosition(offset));
        model.nodes.push_back(joint);
    }
    for (int b = 0; b < BoneCount; ++b) {
        const int parent = skeleton()[b].parent;
        if (parent >= 0)
            model.nodes[size_t(kFirstJointNode + parent)].children.push_back(kFirstJointNode + b);
    }
    tinygltf::Node head;
    head.name = "Head Mesh";
    head.mesh = 1;
    head.skin = 0;
    model.nodes.push_back(head);
    tinygltf::Scene scene;
    scene.name = "Humanoid";
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;
}

void addSkin(tinygltf::Model& model, GltfBuffer& buffer) {
    tinygltf::Skin skin;
    skin.name = "Humanoid";
    skin.skeleton = kFirstJointNode + Root;
    // Bind joints carry no rotation, so each inverse bind matrix is a translation.
    std::vector<float> matrices;
    for (int b = 0; b < BoneCount; ++b) {
        skin.joints.push_back(kFirstJointNode + b);
        const glm::vec3 p = boneInfo(Bone(b)).bindPosition;
        const glm::mat4 m = toGltfMatrix(glm::translate(glm::mat4(1), -p));
        matrices.insert(matrices.end(), &m[0][0], &m[0][0] + 16);  // column major
    }
    skin.inverseBindMatrices = buffer.floats(matrices, 16);
    model.skins.push_back(skin);
}

void addMesh(tinygltf::Model& model, GltfBuffer& buffer, const BodyMesh& mesh,
             const ColorScheme& scheme) {
    std::vector<float> positions, normals, weights;
    std::vector<uint16_t> joints;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p = toGltfPosition(mesh.positions[i]);
        const glm::vec3 n = toGltfPosition(mesh.normals[i]);
        positions.insert(positions.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {n.x, n.y, n.z});
        weights.insert(weights.end(), {mesh.weights[i].x, mesh.weights[i].y, mesh.weights[i].z,
                                       mesh.weights[i].w});
        joints.insert(joints.end(), mesh.joints[i].begin(), mesh.joints[i].end());
    }
    const int position = buffer.floats(positions, 3, true, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int normal = buffer.floats(normals, 3, false, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int joint = buffer.ushorts(joints, 4, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int weight = buffer.floats(weights, 4, false, TINYGLTF_TARGET_ARRAY_BUFFER);

    // One material per paint, shared by the body's and the head's primitives.
    std::array<int, kPaintCount> materialOf{};
    for (int paint = 0; paint < kPaintCount; ++paint) {
        materialOf[size_t(paint)] = -1;
        if (mesh.indices[size_t(paint)].empty()) continue;
        tinygltf::Material material;
        material.name = scheme.name + paintName(Paint(paint));
        const glm::vec4 c = scheme.base[size_t(paint)];
        material.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
        material.pbrMetallicRoughness.metallicFactor = 0;
        material.pbrMetallicRoughness.roughnessFactor = 0.8;
        materialOf[size_t(paint)] = int(model.materials.size());
        model.materials.push_back(material);
    }
    // The head is a mesh of its own (same vertices, same skin) so that a view can leave it
    // out by its object's layer: every triangle whose corners all ride mostly on the head.
    auto onHead = [&](uint32_t v) {
        for (size_t k = 0; k < 4; ++k) {
            const Bone b = Bone(mesh.joints[v][k]);
            if ((b == Head || b == LeftEye || b == RightEye) && mesh.weights[v][int(k)] >= 0.5f)
                return true;
        }
        return false;
    };
    tinygltf::Mesh body, head;
    body.name = "Body";
    head.name = "Head";
    for (int paint = 0; paint < kPaintCount; ++paint) {
        if (materialOf[size_t(paint)] < 0) continue;
        std::vector<uint32_t> bodyTriangles, headTriangles;
        const std::vector<uint32_t>& all = mesh.indices[size_t(paint)];
        for (size_t t = 0; t + 2 < all.size(); t += 3) {
            const bool isHead = onHead(all[t]) && onHead(all[t + 1]) && onHead(all[t + 2]);
            // The mirror flips handedness: swapping two corners keeps the triangles
            // counter-clockwise seen from outside in the file's numbers.
            auto& out = isHead ? headTriangles : bodyTriangles;
            out.insert(out.end(), {all[t], all[t + 2], all[t + 1]});
        }
        for (auto [target, triangles] :
             {std::pair{&body, &bodyTriangles}, std::pair{&head, &headTriangles}}) {
            if (triangles->empty()) continue;
            tinygltf::Primitive primitive;
            primitive.attributes = {{"POSITION", position},
                                    {"NORMAL", normal},
                                    {"JOINTS_0", joint},
                                    {"WEIGHTS_0", weight}};
            primitive.indices = buffer.indices(*triangles);
            primitive.material = materialOf[size_t(paint)];
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            target->primitives.push_back(primitive);
        }
    }
    model.meshes.push_back(body);
    model.meshes.push_back(head);
}

bool constantTrack(const std::vector<float>& values, int components) {
    for (size_t i = size_t(components); i < values.size(); ++i) {
        if (std::abs(values[i] - values[i % size_t(components)]) > 1e-6f) return false;
    }
    return true;
}

// Rotations of every joint, translations of Root and Hips. A track that does not change is
// written with two keys (start and end) on a shared input.
void addAnimation(tinygltf::Model& model, GltfBuffer& buffer, const Clip& clip) {
    tinygltf::Animation animation;
    animation.name = clip.name;
    std::vector<float> times;
    for (double t : clip.times) times.push_back(float(t));
    const int input = buffer.floats(times, 1, true);
    int endsInput = -1;

    auto channel = [&](Bone bone, const char* path, std::vector<float> values, int components) {
        int in = input;
        if (constantTrack(values, components)) {
            if (endsInput < 0) endsInput = buffer.floats({0.f, float(clip.duration)}, 1, true);
            in = endsInput;
            values.resize(size_t(components));
            values.insert(values.end(), values.begin(), values.end());
        }
        tinygltf::AnimationSampler sampler;
        sampler.input = in;
        sampler.output = buffer.floats(values, components);
        sampler.interpolation = "LINEAR";
        animation.samplers.push_back(sampler);
        tinygltf::AnimationChannel c;
        c.sampler = int(animation.samplers.size() - 1);
        c.target_node = kFirstJointNode + bone;
        c.target_path = path;
        animation.channels.push_back(c);
    };

    for (int b = 0; b < BoneCount; ++b) {
        std::vector<float> rotations;
        glm::quat previous(1, 0, 0, 0);
        for (const Pose& pose : clip.poses) {
            glm::quat q = toGltfRotation(glm::normalize(pose.rotation[size_t(b)]));
            if (glm::dot(q, previous) < 0) q = -q;  // stay on one hemisphere between keys
            previous = q;
            rotations.insert(rotations.end(), {q.x, q.y, q.z, q.w});
        }
        channel(Bone(b), "rotation", std::move(rotations), 4);
    }
    for (Bone b : {Root, Hips}) {
        std::vector<float> translations;
        for (const Pose& pose : clip.poses) {
            const glm::vec3 t = toGltfPosition(pose.translation[size_t(b)]);
            translations.insert(translations.end(), {t.x, t.y, t.z});
        }
        channel(b, "translation", std::move(translations), 3);
    }
    animation.extras = toGltfValue(clipExtras(clip));
    model.animations.push_back(animation);
}

}  // namespace

tinygltf::Model buildGltfModel(const BodyMesh& mesh, const ColorScheme& scheme,
                               const std::vector<Clip>& clips) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "Sortie humangen";
    GltfBuffer buffer(model);
    addNodes(model);
    addSkin(model, buffer);
    addMesh(model, buffer, mesh, scheme);
    for (const Clip& clip : clips) addAnimation(model, buffer, clip);
    return model;
}

void writeGltf(const tinygltf::Model& model, const std::string& path) {
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToFile(&model, path, false, false, true, false)) {
        throw std::runtime_error("cannot write " + path);
    }
    // tinygltf 2.7 writes an empty array inside extras as null (a clip without events would
    // read "events": null), so the animations' extras are written again from the model.
    nlohmann::json document;
    {
        std::ifstream in(path);
        document = nlohmann::json::parse(in);
    }
    for (size_t i = 0; i < model.animations.size(); ++i) {
        document["animations"][i]["extras"] = fromGltfValue(model.animations[i].extras);
    }
    std::ofstream out(path, std::ios::trunc);
    out << document.dump(1) << "\n";
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace sortie::humangen
