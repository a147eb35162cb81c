// The generated weapons: each loads with the engine's importer, carries the named nodes the
// weapon records point at, has a real size and outward-facing triangles; the generator
// writes the same bytes every time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <limits>

#include "engine/anim/model.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;

struct WeaponExpectation {
    const char* file;
    const char* root;
    float minLength, maxLength;  // metres along the barrel (Z)
    bool magazine, barrel;
};

void PrintTo(const WeaponExpectation& w, std::ostream* out) {
    *out << w.file;
}

const WeaponExpectation kWeapons[] = {
    {"assault_rifle", "Assault Rifle", 0.85f, 0.95f, true, false},
    {"pump_shotgun", "Pump Shotgun", 0.9f, 1.05f, true, false},
    {"pistol", "Pistol", 0.17f, 0.23f, true, false},
    {"minigun", "Minigun", 0.85f, 1.1f, true, true},
    {"rocket_launcher", "Rocket Launcher", 1.0f, 1.3f, true, false},
    {"grenade_launcher", "Grenade Launcher", 0.6f, 0.8f, true, false},
    {"hand_grenade", "Hand Grenade", 0.05f, 0.08f, false, false},
    {"flash_grenade", "Flash Grenade", 0.04f, 0.06f, false, false},
    {"flamethrower", "Flamethrower", 0.8f, 0.95f, true, false},
    {"combat_knife", "Combat Knife", 0.27f, 0.33f, false, false},
};

std::shared_ptr<Model> load(const std::string& file) {
    std::string error;
    auto model = LoadModel(std::string(WEAPONGEN_BUILD_MODELS) + "/" + file + ".gltf", &error);
    EXPECT_NE(model, nullptr) << error;
    return model;
}

// World position of a node: its parents' translations (the models carry no rotations).
Vec3 nodePosition(const Model& model, int node) {
    Vec3 p(0);
    for (int n = node; n >= 0; n = model.nodes[size_t(n)].parent) p += model.nodes[size_t(n)].position;
    return p;
}

struct Bounds {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};
};

Bounds meshBounds(const Model& model) {
    Bounds b;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        if (model.nodes[n].mesh < 0) continue;
        const Vec3 offset = nodePosition(model, int(n));
        for (const Vec3& p : model.meshes[size_t(model.nodes[n].mesh)]->positions) {
            b.min = glm::min(b.min, p + offset);
            b.max = glm::max(b.max, p + offset);
        }
    }
    return b;
}

class GeneratedWeapon : public ::testing::TestWithParam<WeaponExpectation> {};

TEST_P(GeneratedWeapon, HasTheNamedNodesTheRecordsUse) {
    const WeaponExpectation& w = GetParam();
    auto model = load(w.file);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->roots.size(), 1u);
    EXPECT_EQ(model->nodes[size_t(model->roots[0])].name, w.root);
    for (const char* name : {"Body", "AttackSpawnPoint", "ShellPoint", "RightHandGrip",
                             "LeftHandSupport", "WallCheckBox"})
        EXPECT_GE(model->FindNode(name), 0) << name;
    EXPECT_EQ(model->FindNode("Magazine") >= 0, w.magazine);
    EXPECT_EQ(model->FindNode("Barrel") >= 0, w.barrel);
    // Parts that a reload or the barrel spin move are meshes of their own.
    for (const char* name : {"Magazine", "Barrel"}) {
        const int n = model->FindNode(name);
        if (n >= 0) {
            EXPECT_GE(model->nodes[size_t(n)].mesh, 0) << name;
        }
    }
    // The right hand grips at the origin, so a weapon placed in the hand needs little offset.
    EXPECT_LT(glm::length(nodePosition(*model, model->FindNode("RightHandGrip"))), 1e-6f);
}

TEST_P(GeneratedWeapon, HasARealSizeWithTheMuzzleAtTheFront) {
    const WeaponExpectation& w = GetParam();
    auto model = load(w.file);
    ASSERT_NE(model, nullptr);
    const Bounds b = meshBounds(*model);
    const float length = b.max.z - b.min.z;
    EXPECT_GE(length, w.minLength);
    EXPECT_LE(length, w.maxLength);
    const Vec3 muzzle = nodePosition(*model, model->FindNode("AttackSpawnPoint"));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(muzzle[axis], b.min[axis] - 0.03f) << "axis " << axis;
        EXPECT_LE(muzzle[axis], b.max[axis] + 0.03f) << "axis " << axis;
    }
    if (length > 0.5f) {
        EXPECT_GT(muzzle.z, b.max.z - 0.05f) << "the muzzle ends a long weapon";
    }
    // Imported into the engine's frame the shell port of a gun is on the right (+X) or on
    // the axis, never on the left where it would throw casings at the face.
    EXPECT_GE(nodePosition(*model, model->FindNode("ShellPoint")).x, -1e-6f);
}

TEST_P(GeneratedWeapon, TrianglesFaceOutward) {
    auto model = load(GetParam().file);
    ASSERT_NE(model, nullptr);
    for (const auto& mesh : model->meshes) {
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size()) << mesh->name;
        int wrong = 0, triangles = 0;
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            const Vec3& a = mesh->positions[mesh->indices[t]];
            const Vec3& b = mesh->positions[mesh->indices[t + 1]];
            const Vec3& c = mesh->positions[mesh->indices[t + 2]];
            const Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-10f) continue;  // a cone's collapsed sliver
            ++triangles;
            if (glm::dot(n, mesh->normals[mesh->indices[t]]) <= 0) ++wrong;
        }
        EXPECT_GT(triangles, 0) << mesh->name;
        EXPECT_EQ(wrong, 0) << mesh->name << ": triangles wound against their normals";
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, GeneratedWeapon, ::testing::ValuesIn(kWeapons));

TEST(GeneratedWeapons, ProjectilesAndCasingLoad) {
    for (const char* file : {"rocket", "launcher_grenade", "casing"}) {
        auto model = load(file);
        ASSERT_NE(model, nullptr) << file;
        EXPECT_GE(model->FindNode("Body"), 0) << file;
        ASSERT_EQ(model->meshes.size(), 1u) << file;
        EXPECT_EQ(model->meshes[0]->name, "Body") << file;
    }
}

// The scope's lens is a mesh of its own facing the eye (-Z), with texture coordinates that
// span the picture: its top (+Y) at v = 0, its right (+X) at u = 1.
TEST(GeneratedWeapons, TheScopeLensMapsThePictureUpright) {
    auto model = load("rifle_scope");
    ASSERT_NE(model, nullptr);
    const int node = model->FindNode("ScopeScreen");
    ASSERT_GE(node, 0);
    const int meshIndex = model->nodes[size_t(node)].mesh;
    ASSERT_GE(meshIndex, 0);
    const auto& lens = *model->meshes[size_t(meshIndex)];
    ASSERT_EQ(lens.uvs.size(), lens.positions.size());
    for (size_t i = 0; i < lens.positions.size(); ++i) {
        EXPECT_LT(lens.normals[i].z, -0.99f) << "faces the eye";
        if (lens.positions[i].y > 0.01f) {
            EXPECT_LT(lens.uvs[i].y, 0.25f) << "top at v = 0";
        }
        if (lens.positions[i].x > 0.01f) {
            EXPECT_GT(lens.uvs[i].x, 0.75f) << "right at u = 1";
        }
    }
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratedWeapons, GenerationIsDeterministic) {
    const fs::path dir = fs::temp_directory_path() / ("weapongen_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const char* run : {"a", "b"}) {
        const std::string command = std::string(WEAPONGEN_EXE) + " " + (dir / run).string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "a")) {
        const fs::path name = entry.path().filename();
        EXPECT_EQ(readAll(entry.path()), readAll(dir / "b" / name)) << name;
        EXPECT_EQ(readAll(entry.path()), readAll(fs::path(WEAPONGEN_BUILD_MODELS) / name)) << name;
        ++files;
    }
    EXPECT_EQ(files, 2 * (14 + 9)) << "a .gltf and a .bin per model: weapons and pick-ups";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sortie
