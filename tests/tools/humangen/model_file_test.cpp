// The written humanoid files: node tree, skin, weights and body shape.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "loaded_gltf.h"

namespace sortie::humangen::test {
namespace {

// Builds the 15 names of one side on first use. The order matters: expectedHierarchy relies on
// three consecutive joints per finger, from the hand outwards. References into a std::map survive
// later insertions, so a returned list stays valid when the other side is added.
const std::vector<std::string>& fingerNames(const std::string& side) {
    static std::map<std::string, std::vector<std::string>> cache;
    auto& names = cache[side];
    if (names.empty()) {
        for (const char* finger : {"Thumb", "Index", "Middle", "Ring", "Little"}) {
            for (const char* joint : {"Proximal", "Intermediate", "Distal"}) {
                names.push_back(side + finger + joint);
            }
        }
    }
    return names;
}

// Every joint with the parent it must have.
std::vector<std::pair<std::string, std::string>> expectedHierarchy() {
    // Pairs are child first, then parent. These 9 and the 23 of each side make 55 in all.
    std::vector<std::pair<std::string, std::string>> h = {
        {"Body", "Humanoid"},    {"Head Mesh", "Humanoid"}, {"Root", "Humanoid"},
        {"Hips", "Root"},        {"Spine", "Hips"},         {"Chest", "Spine"},
        {"UpperChest", "Chest"}, {"Neck", "UpperChest"},    {"Head", "Neck"},
    };
    // Typed as std::string, not auto, so that + joins text; the list itself holds plain char
    // pointers.
    for (const std::string side : {"Left", "Right"}) {
        h.insert(h.end(), {{side + "Shoulder", "UpperChest"},
                           {side + "UpperArm", side + "Shoulder"},
                           {side + "LowerArm", side + "UpperArm"},
                           {side + "Hand", side + "LowerArm"},
                           {side + "UpperLeg", "Hips"},
                           {side + "LowerLeg", side + "UpperLeg"},
                           {side + "Foot", side + "LowerLeg"},
                           {side + "Toes", side + "Foot"}});
        const auto& fingers = fingerNames(side);
        for (size_t i = 0; i < fingers.size(); ++i) {
            // Every third name starts a finger and hangs from the hand; the others hang from the
            // name before them. For i = 4, LeftIndexIntermediate gets LeftIndexProximal as its
            // parent.
            h.push_back({fingers[i], i % 3 == 0 ? side + "Hand" : fingers[i - 1]});
        }
    }
    return h;
}

class ModelFile : public ::testing::TestWithParam<std::string> {
protected:
    // Each file is parsed once and shared by the tests that ask for it. Adding the second file
    // does not move the first in the map, so earlier references stay good.
    static const LoadedGltf& file(const std::string& name) {
        static std::map<std::string, LoadedGltf> cache;
        auto it = cache.find(name);
        if (it == cache.end()) it = cache.emplace(name, LoadedGltf(builtModelPath(name))).first;
        return it->second;
    }
    const LoadedGltf& gltf() const { return file(GetParam()); }
    // Stands in for the whole mesh wherever vertex data is read. That holds only because
    // PrimitivesShareOneSkinnedVertexSetWithAMaterialEach demands the same accessors in every
    // primitive of mesh 0.
    const tinygltf::Primitive& anyPrimitive() const {
        return gltf().model().meshes.at(0).primitives.at(0);
    }
};

TEST_P(ModelFile, SceneRootIsHumanoidWithTheFullBoneTree) {
    const auto& m = gltf().model();
    ASSERT_EQ(m.scenes.size(), 1u);
    ASSERT_EQ(m.scenes[0].nodes.size(), 1u);
    EXPECT_EQ(m.nodes[size_t(m.scenes[0].nodes[0])].name, "Humanoid");
    for (const auto& [child, parent] : expectedHierarchy()) {
        const int node = gltf().node(child);
        // ASSERT leaves the test at once, so a missing node's -1 never reaches the indexing below.
        // The parent check does the same for a node that has no parent.
        ASSERT_GE(node, 0) << child;
        ASSERT_GE(gltf().parent(node), 0) << child;
        EXPECT_EQ(m.nodes[size_t(gltf().parent(node))].name, parent) << child;
    }
}

TEST_P(ModelFile, SkinListsEveryBoneAndInverseBindsUndoTheRestPose) {
    const auto& m = gltf().model();
    ASSERT_EQ(m.skins.size(), 1u);
    const tinygltf::Skin& skin = m.skins[0];
    EXPECT_EQ(m.nodes[size_t(gltf().node("Body"))].skin, 0);
    EXPECT_EQ(m.nodes[size_t(gltf().node("Head Mesh"))].skin, 0) << "the head, skinned alike";
    EXPECT_GE(skin.joints.size(), 52u);
    for (const auto& [child, parent] : expectedHierarchy()) {
        // These two are mesh nodes that the skin deforms, not joints of it.
        if (child == "Body" || child == "Head Mesh") continue;
        const int node = gltf().node(child);
        EXPECT_NE(std::find(skin.joints.begin(), skin.joints.end(), node), skin.joints.end())
            << child;
    }
    // The inverse binds and the rest pose are both read in the engine's frame. The mirrors between
    // them cancel in the product, so it is still the identity if the file is consistent.
    const std::vector<glm::mat4> ibm = gltf().matrices(skin.inverseBindMatrices);
    ASSERT_EQ(ibm.size(), skin.joints.size());
    const std::vector<glm::mat4> rest = gltf().world(nullptr, 0);
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        // joints[j] is a node index, while the inverse bind matrices run parallel to the joints
        // list and take j itself.
        const glm::mat4 product = rest[size_t(skin.joints[j])] * ibm[j];
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(product[c][r], c == r ? 1 : 0, 1e-5) << j;
        }
    }
}

// Weights and joints are flat arrays with four entries per vertex, and equal sizes let one index
// serve both. The joint numbers are positions in the skin's joints list, not node indices, hence
// the bound of jointCount.
TEST_P(ModelFile, EveryVertexHasWeightsSummingToOneOnRealJoints) {
    const auto& p = anyPrimitive();
    const std::vector<float> weights = gltf().floats(p.attributes.at("WEIGHTS_0"));
    const std::vector<unsigned> joints = gltf().unsignedInts(p.attributes.at("JOINTS_0"));
    const size_t jointCount = gltf().model().skins[0].joints.size();
    ASSERT_EQ(weights.size(), joints.size());
    for (size_t v = 0; v < weights.size() / 4; ++v) {
        float sum = 0;
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_GE(weights[v * 4 + k], 0.f);
            EXPECT_LT(joints[v * 4 + k], jointCount);
            sum += weights[v * 4 + k];
        }
        ASSERT_NEAR(sum, 1.f, 1e-5) << "vertex " << v;
    }
}

TEST_P(ModelFile, PrimitivesShareOneSkinnedVertexSetWithAMaterialEach) {
    const auto& mesh = gltf().model().meshes.at(0);
    ASSERT_GE(mesh.primitives.size(), 2u);
    for (const auto& p : mesh.primitives) {
        for (const char* attribute : {"POSITION", "NORMAL", "JOINTS_0", "WEIGHTS_0"}) {
            // Compares accessor indices, not contents: primitives must point to the very same
            // data, not to equal copies. A missing attribute makes at() throw, which fails the
            // test.
            EXPECT_EQ(p.attributes.at(attribute), anyPrimitive().attributes.at(attribute));
        }
        EXPECT_GE(p.material, 0);
        EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
    }
}

// Body shape: about 1.8 m tall standing on y = 0, arm span about the height, facing +Z,
// closed surfaces wound outward, and vertices on every finger bone.
TEST_P(ModelFile, BodyHasHumanProportionsAndFacesForward) {
    // The bounds start inside out, so the first vertex replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    float noseZ = -1;
    for (const glm::vec3 p : gltf().vectors(anyPrimitive().attributes.at("POSITION"))) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        // Looks only at a strip 4 cm wide down the middle of the head and keeps its foremost
        // point. If no vertex lies there, noseZ stays -1 and the last check fails.
        if (p.y > 1.6f && std::abs(p.x) < 0.02f) noseZ = std::max(noseZ, p.z);
    }
    EXPECT_NEAR(lo.y, 0.0f, 0.01f);
    EXPECT_NEAR(hi.y, 1.80f, 0.03f);
    EXPECT_NEAR(hi.x - lo.x, 1.80f, 0.08f);  // T-pose: fingertip to fingertip
    EXPECT_NEAR(lo.x, -hi.x, 1e-4f);         // left and right are mirror images
    EXPECT_GT(noseZ, 0.10f);                 // the face points along +Z
}

TEST_P(ModelFile, TrianglesWindOutwardAndAgreeWithTheNormals) {
    const auto& mesh = gltf().model().meshes.at(0);
    const std::vector<glm::vec3> pos = gltf().vectors(anyPrimitive().attributes.at("POSITION"));
    const std::vector<glm::vec3> nrm = gltf().vectors(anyPrimitive().attributes.at("NORMAL"));
    double volume = 0;
    size_t agreeing = 0, triangles = 0;
    for (const auto& p : mesh.primitives) {
        // Indices, positions and normals must all come from the mirrored readers. Raw indices with
        // mirrored positions would turn every face the wrong way round.
        const std::vector<unsigned> idx = gltf().triangles(p.indices);
        for (size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 a = pos[idx[t]], b = pos[idx[t + 1]], c = pos[idx[t + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a);
            // Signed volume of the tetrahedron between the triangle and the origin. Over a closed
            // surface wound outward the parts beyond the body cancel, leaving the enclosed volume;
            // inward winding would make it negative. The corners (1,0,0), (0,1,0), (0,0,1) give
            // 1/6.
            volume += glm::dot(a, glm::cross(b, c)) / 6.0;
            // The sum of the corner normals is enough, since only the sign of the dot product is
            // used.
            const glm::vec3 n = nrm[idx[t]] + nrm[idx[t + 1]] + nrm[idx[t + 2]];
            agreeing += glm::dot(face, n) > 0 ? 1 : 0;
            ++triangles;
        }
    }
    // A person of 1.8 m is about 0.06-0.08 m^3; overlapping parts add a little.
    EXPECT_GT(volume, 0.05);
    EXPECT_LT(volume, 0.12);
    // Leaves room for under one percent of triangles that disagree, or have no area and so give a
    // dot product of 0. Of 1000 triangles at least 991 must agree.
    EXPECT_GT(double(agreeing), 0.99 * double(triangles));
    for (const glm::vec3& n : nrm) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
}

// The file's own numbers follow glTF: right-handed, facing +Z, so the right hand is at -X; and
// front faces are counter-clockwise seen from outside (their cross product agrees with the
// normals).
TEST_P(ModelFile, FileUsesGltfAxesAndWinding) {
    // fileWorld and the raw readers are used throughout this test, because world() and vectors()
    // would mirror away the very thing it checks.
    const std::vector<glm::mat4> rest = gltf().fileWorld(nullptr, 0);
    EXPECT_LT(rest[size_t(gltf().node("RightHand"))][3].x, -0.3f);
    EXPECT_GT(rest[size_t(gltf().node("LeftHand"))][3].x, 0.3f);

    const std::vector<float> pos = gltf().floats(anyPrimitive().attributes.at("POSITION"));
    const std::vector<float> nrm = gltf().floats(anyPrimitive().attributes.at("NORMAL"));
    auto at = [](const std::vector<float>& v, unsigned i) {
        return glm::vec3(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    };
    size_t agreeing = 0, triangles = 0;
    for (const auto& p : gltf().model().meshes.at(0).primitives) {
        // Winding exactly as stored, without the corner swap of triangles().
        const std::vector<unsigned> idx = gltf().unsignedInts(p.indices);
        for (size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 a = at(pos, idx[t]), b = at(pos, idx[t + 1]), c = at(pos, idx[t + 2]);
            const glm::vec3 n = at(nrm, idx[t]) + at(nrm, idx[t + 1]) + at(nrm, idx[t + 2]);
            agreeing += glm::dot(glm::cross(b - a, c - a), n) > 0 ? 1 : 0;
            ++triangles;
        }
    }
    EXPECT_GT(double(agreeing), 0.99 * double(triangles));
}

TEST_P(ModelFile, EveryFingerBoneMovesSomeOfTheSkin) {
    const auto& skin = gltf().model().skins[0];
    const std::vector<float> weights = gltf().floats(anyPrimitive().attributes.at("WEIGHTS_0"));
    const std::vector<unsigned> joints =
        gltf().unsignedInts(anyPrimitive().attributes.at("JOINTS_0"));
    std::vector<float> influence(skin.joints.size(), 0);
    // Adds up each joint's weight over the whole skin; weights and joints run in parallel, so one
    // flat index covers both.
    for (size_t i = 0; i < weights.size(); ++i) influence[joints[i]] += weights[i];
    for (const std::string side : {"Left", "Right"}) {
        for (const std::string& finger : fingerNames(side)) {
            const int node = gltf().node(finger);
            // Turns the node index into a position in the joints list, which is how influence is
            // indexed. An absent bone gives -1, is not found, and stops the test.
            const auto it = std::find(skin.joints.begin(), skin.joints.end(), node);
            ASSERT_NE(it, skin.joints.end());
            // A total over vertices, so a few faint weights do not pass: eight vertices at 0.6
            // give 4.8 and are enough, four at full weight give exactly 4 and are not.
            EXPECT_GT(influence[size_t(it - skin.joints.begin())], 4.f) << finger;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Humanoid, ModelFile,
                         ::testing::Values("humanoid.gltf", "humanoid_enemy.gltf"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // file name with its dot cannot serve as the suffix. A third file
                             // would need its own case here, since everything but the first is
                             // called Enemy.
                             return info.param == "humanoid.gltf" ? std::string("Friendly")
                                                                  : std::string("Enemy");
                         });

TEST(ModelSchemes, FriendAndFoeDifferInColourOnly) {
    const LoadedGltf friendly(builtModelPath("humanoid.gltf"));
    const LoadedGltf enemy(builtModelPath("humanoid_enemy.gltf"));
    // Equal counts are asserted first. The material loop walks both lists with one index, so their
    // lengths must match.
    ASSERT_EQ(friendly.model().nodes.size(), enemy.model().nodes.size());
    ASSERT_EQ(friendly.model().animations.size(), enemy.model().animations.size());
    ASSERT_EQ(friendly.model().materials.size(), enemy.model().materials.size());
    double difference = 0;
    for (size_t i = 0; i < friendly.model().materials.size(); ++i) {
        const auto& a = friendly.model().materials[i].pbrMetallicRoughness.baseColorFactor;
        const auto& b = enemy.model().materials[i].pbrMetallicRoughness.baseColorFactor;
        // Red, green and blue only; alpha is left out of the comparison.
        for (size_t c = 0; c < 3; ++c) {
            difference += std::abs(a[c] - b[c]);
            // Nothing pure black or pure white.
            EXPECT_GT(a[c] + a[(c + 1) % 3] + a[(c + 2) % 3], 0.005);
            EXPECT_LT(std::max({a[0], a[1], a[2], b[0], b[1], b[2]}), 0.95);
        }
    }
    // The total over all materials and channels must exceed 1. A single material going from (0.1,
    // 0.2, 0.6) to (0.6, 0.2, 0.1) adds 0.5 + 0 + 0.5 = 1.0, which alone falls just short.
    EXPECT_GT(difference, 1.0);
}

}  // namespace
}  // namespace sortie::humangen::test
