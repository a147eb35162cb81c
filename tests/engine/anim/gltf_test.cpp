// glTF import: a tiny skinned, animated file written by the test; bad files; instantiation;
// and the generated humanoid when the build has made it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_types.h"
#include "engine/anim/animator.h"
#include "engine/anim/instantiate.h"
#include "engine/anim/model.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sortie {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Writes small glTF files into a temporary folder and checks what model loading, instantiation and
// controller loading make of them. Blob packs raw values, Accessors records a view and an accessor
// for each block, and two writers build a skinned, animated triangle and a mesh of two parts.
// Tests load these as written or mirrored in x, or break one JSON item and look for the file and
// item in the error. The folder name contains the running test's name, which keeps tests off each
// other's files, so it can be asked for only inside a test. The last test needs a generated model
// and is skipped without it.
fs::path TempDir() {
    const fs::path dir =
        fs::temp_directory_path() /
        ("sortie-anim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    return dir;
}

// Appends raw floats or integers to a binary buffer, padded to 4 bytes.
struct Blob {
    std::vector<unsigned char> bytes;
    template <class T>
    size_t Add(const std::vector<T>& values) {
        // Blocks are padded at their end, so this offset is a multiple of 4. Three 16-bit indices
        // take 6 bytes and are padded to 8.
        const size_t offset = bytes.size();
        const auto* p = reinterpret_cast<const unsigned char*>(values.data());
        // Copies the values as they lie in memory, so T must be a plain number type and the
        // machine little-endian, as glTF buffers are.
        bytes.insert(bytes.end(), p, p + values.size() * sizeof(T));
        while (bytes.size() % 4) bytes.push_back(0);
        return offset;
    }
};

// The buffer, views and accessors of a file being written: one view per accessor.
struct Accessors {
    Blob blob;
    json views = json::array(), accessors = json::array();

    template <class T>
    int Add(const std::vector<T>& values, int componentType, const char* type, int count) {
        const size_t offset = blob.Add(values);
        // The length leaves out the padding, so a view covers exactly the values passed in.
        views.push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        // The view just added is the last one, so views and accessors keep the same index.
        accessors.push_back({{"bufferView", views.size() - 1},
                             {"componentType", componentType},
                             {"type", type},
                             {"count", count}});
        // The index by which meshes, skins and samplers refer to this data. The count given is in
        // elements, not numbers: nine floats as VEC3 count as 3.
        return static_cast<int>(accessors.size()) - 1;
    }
    // Writes `gltf` with these accessors as dir/name.gltf beside dir/name.bin.
    fs::path Write(json gltf, const fs::path& dir, const std::string& name) const {
        // The buffer is named relative to the .gltf file, so both must stay in one folder. Its
        // length is taken now, so calls to Add have to come before Write.
        gltf["buffers"] = {{{"uri", name + ".bin"}, {"byteLength", blob.bytes.size()}}};
        gltf["bufferViews"] = views;
        gltf["accessors"] = accessors;
        // Binary mode keeps the bytes as they are on platforms that would translate line ends.
        std::ofstream(dir / (name + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(blob.bytes.data()), blob.bytes.size());
        std::ofstream(dir / (name + ".gltf")) << gltf.dump(1);
        return dir / (name + ".gltf");
    }
};

// A two-joint skinned triangle with one animation; `mutate` edits the JSON before writing.
fs::path WriteTinyModel(const fs::path& dir, const std::function<void(json&)>& mutate = {}) {
    Accessors file;
    json& accessors = file.accessors;
    auto add = [&](auto values, int componentType, const char* type, int count) {
        return file.Add(values, componentType, type, count);
    };
    const int pos = add(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, 5126, "VEC3", 3);
    // glTF requires the bounds on position accessors, so they are added by hand after the general
    // Add.
    accessors[pos]["min"] = {0, 0, 0};
    accessors[pos]["max"] = {1, 1, 0};
    const int nrm = add(std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}, 5126, "VEC3", 3);
    // Four joint slots per vertex: vertex 0 follows joint 0, vertex 1 joint 1, and vertex 2 both.
    // The numbers index the skin's joint list, not the nodes.
    const int jnt = add(std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, 5121, "VEC4", 3);
    // The weights of a vertex add up to 1; the third vertex splits them evenly between its two
    // joints.
    const int wgt =
        add(std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, 5126, "VEC4", 3);
    const int idx = add(std::vector<uint16_t>{0, 1, 2}, 5123, "SCALAR", 3);
    std::vector<float> ibm;
    for (int j = 0; j < 2; ++j) {
        // Joint 1 sits at x = 1 (glTF frame): its inverse bind translates by -1.
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, j == 1 ? -1.0f : 0.0f, 0, 0, 1};
        // glTF stores matrices column by column, so the translation sits in elements 12 to 14.
        ibm.insert(ibm.end(), m, m + 16);
    }
    const int ibms = add(ibm, 5126, "MAT4", 2);
    // One time accessor serves both samplers. Its last key at 1 s also gives the clip its length.
    const int times = add(std::vector<float>{0, 1}, 5126, "SCALAR", 2);
    // The hips move from x = 0 to x = 2 in one second.
    const int moves = add(std::vector<float>{0, 0, 0, 2, 0, 0}, 5126, "VEC3", 2);
    // 90 degrees about +Y in glTF's frame.
    const float s = std::sqrt(0.5f);
    // Quaternions are stored x, y, z, w. A 90 degree turn has the sine and cosine of 45 degrees,
    // both the square root of 0.5.
    const int turns = add(std::vector<float>{0, 0, 0, 1, 0, s, 0, s}, 5126, "VEC4", 2);

    // Node 0 is the armature with the hips (1) and the body (3) below it, and the spine (2) is
    // under the hips. The skin lists nodes 1 and 2, so joint 1 is the spine. In the world the
    // spine rests at x = 1 + 0 + 1 = 2.
    json gltf = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes",
         {{{"name", "Armature"}, {"children", {1, 3}}, {"translation", {1, 0, 0}}},
          {{"name", "Hips"}, {"children", {2}}},
          {{"name", "Spine"}, {"translation", {1, 0, 0}}},
          {{"name", "Body"}, {"mesh", 0}, {"skin", 0}}}},
        {"meshes",
         {{{"name", "BodyMesh"},
           {"primitives",
            {{{"attributes",
               {{"POSITION", pos}, {"NORMAL", nrm}, {"JOINTS_0", jnt}, {"WEIGHTS_0", wgt}}},
              {"indices", idx},
              {"material", 0}}}}}}},
        {"materials",
         {{{"name", "Skin"},
           {"pbrMetallicRoughness",
            {{"baseColorFactor", {0.8, 0.6, 0.4, 1}},
             {"metallicFactor", 0},
             {"roughnessFactor", 0.75}}}}}},
        {"skins", {{{"joints", {1, 2}}, {"inverseBindMatrices", ibms}}}},
        {"animations",
         {{{"name", "Walk"},
           {"samplers",
            {{{"input", times}, {"output", moves}, {"interpolation", "LINEAR"}},
             {{"input", times}, {"output", turns}, {"interpolation", "STEP"}}}},
           {"channels",
            {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}},
             {{"sampler", 1}, {"target", {{"node", 2}, {"path", "rotation"}}}}}},
           {"extras",
            {{"loop", true},
             {"events",
              {{{"time", 0.5},
                {"function", "PlayStepSound"},
                {"float", 0.5},
                {"int", 0},
                {"string", ""}}}},
             {"curves", {{"RightFoot", {{0, 1, 0, 0}, {0.5, 0, 0, 0}}}}}}}}}},
    };
    // Written in full before `mutate`, which may edit the buffer list or the accessors.
    gltf["buffers"] = {{{"uri", "tiny.bin"}, {"byteLength", file.blob.bytes.size()}}};
    gltf["bufferViews"] = file.views;
    gltf["accessors"] = accessors;
    // Runs on the finished JSON, so a test can damage whichever entry it likes. The binary file
    // below is written from the untouched blob.
    if (mutate) mutate(gltf);
    std::ofstream(dir / "tiny.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.blob.bytes.data()), file.blob.bytes.size());
    std::ofstream(dir / "tiny.gltf") << gltf.dump(1);
    return dir / "tiny.gltf";
}

// One mesh of two parts (primitives) over one shared buffer of five vertices: part 0 draws
// vertices 0, 1, 2 and part 1 draws 2, 3, 4, so vertex 2 belongs to both.
fs::path WriteTwoPartModel(const fs::path& dir) {
    Accessors file;
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 5, 1, 0};
    const int pos = file.Add(positions, 5126, "VEC3", 5);
    file.accessors[pos]["min"] = {0, 0, 0};
    file.accessors[pos]["max"] = {5, 1, 0};
    // The first three normals point along +Z and the last two along +X, so a vertex copied from
    // the wrong place also shows in its normal.
    const int nrm = file.Add(std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0},
                             5126, "VEC3", 5);
    const int first = file.Add(std::vector<uint16_t>{0, 1, 2}, 5123, "SCALAR", 3);
    // The corners are deliberately not in ascending order, so renumbering the vertices has to keep
    // the order of the triangle.
    const int second = file.Add(std::vector<uint16_t>{4, 2, 3}, 5123, "SCALAR", 3);
    // Both parts refer to the same accessors, which is what makes their vertices shared in the
    // file.
    const json attributes = {{"POSITION", pos}, {"NORMAL", nrm}};
    json gltf = {
        {"asset", {{"version", "2.0"}}},
        {"nodes", {{{"name", "Body"}, {"mesh", 0}}}},
        {"meshes",
         {{{"name", "Parts"},
           {"primitives",
            {{{"attributes", attributes}, {"indices", first}, {"material", 0}},
             {{"attributes", attributes}, {"indices", second}, {"material", 1}}}}}}},
        {"materials", {{{"name", "Paint"}}, {{"name", "Trim"}}}},
    };
    return file.Write(gltf, dir, "parts");
}

TEST(GltfImport, ReadsNodesMeshesSkinsAndClips) {
    std::string error;
    // Without mirroring the loaded values can be compared directly with the numbers in the file.
    auto model = LoadModel(WriteTinyModel(TempDir()).string(), &error, {.mirrorX = false});
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->nodes.size(), 4u);
    EXPECT_EQ(model->roots, std::vector<int>{0});
    EXPECT_EQ(model->nodes[1].parent, 0);
    EXPECT_EQ(model->FindNode("Spine"), 2);
    EXPECT_EQ(model->nodes[0].position, Vec3(1, 0, 0));

    ASSERT_EQ(model->meshes.size(), 1u);
    const MeshData& mesh = *model->meshes[0];
    EXPECT_EQ(mesh.positions[1], Vec3(1, 0, 0));
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, 3u);
    EXPECT_TRUE(mesh.skinned());
    // The stored joint is the position in the skin's list, where 1 is the spine, and not the
    // spine's node index 2.
    EXPECT_EQ(mesh.joints[1][0], 1);
    EXPECT_FLOAT_EQ(mesh.weights[2].y, 0.5f);
    ASSERT_EQ(mesh.inverseBindMatrices.size(), 2u);
    // The inverse bind of joint 1 takes the joint's bind position to the origin.
    const Vec4 atJoint = mesh.inverseBindMatrices[1] * Vec4(1, 0, 0, 1);
    EXPECT_NEAR(glm::length(Vec3(atJoint)), 0, 1e-6f);
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_FLOAT_EQ(model->materials[0].baseColor.x, 0.8f);
    // Smoothness is one minus the file's roughness: 1 - 0.75.
    EXPECT_FLOAT_EQ(model->materials[0].smoothness, 0.25f);

    auto walk = model->FindClip("Walk");
    ASSERT_TRUE(walk);
    EXPECT_TRUE(walk->loop);
    EXPECT_FLOAT_EQ(walk->length, 1);
    ASSERT_EQ(walk->events.size(), 1u);
    EXPECT_EQ(walk->events[0].function, "PlayStepSound");
    EXPECT_FLOAT_EQ(walk->events[0].floatValue, 0.5f);
    ASSERT_EQ(walk->curves.size(), 1u);
    EXPECT_EQ(walk->curves[0].name, "RightFoot");
    // The curve falls from 1 to 0 in 0.5 s with flat tangents at both ends, so by symmetry it is
    // at 0.5 half way.
    EXPECT_NEAR(walk->curves[0].curve.Evaluate(0.25f), 0.5f, 1e-4f);
    const BoneTrack* hips = walk->FindTrack("Hips");
    ASSERT_TRUE(hips);
    EXPECT_NEAR(SampleTrack(hips->translation, 0.5f).x, 1, 1e-6f);
    const BoneTrack* spine = walk->FindTrack("Spine");
    ASSERT_TRUE(spine);
    EXPECT_EQ(spine->rotation.interpolation, Interpolation::Step);
    // A step track holds identity until its second key, so the 90 degree turn is checked exactly
    // at time 1.
    EXPECT_LT(mathx::AngleBetween(SampleTrack(spine->rotation, 1), mathx::AngleAxis(90, vec3::up)),
              0.01f);
}

TEST(GltfImport, StandardFilesAreMirroredIntoTheEngineFrame) {
    std::string error;
    // Default options mirror x, so points change the sign of x.
    auto model = LoadModel(WriteTinyModel(TempDir()).string(), &error, {});
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->nodes[0].position, Vec3(-1, 0, 0));
    const MeshData& mesh = *model->meshes[0];
    EXPECT_EQ(mesh.positions[1], Vec3(-1, 0, 0));
    // Mirroring reverses the winding of a triangle; swapping two corners turns it back.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 2, 1}));  // front faces kept
    // The joint's bind position is now x = -1, and the mirrored inverse bind must take that point
    // to the origin.
    const Vec4 atJoint = mesh.inverseBindMatrices[1] * Vec4(-1, 0, 0, 1);
    EXPECT_NEAR(glm::length(Vec3(atJoint)), 0, 1e-6f);
    // +90 about +Y seen in a mirror is -90.
    const BoneTrack* spine = model->FindClip("Walk")->FindTrack("Spine");
    EXPECT_LT(mathx::AngleBetween(SampleTrack(spine->rotation, 1), mathx::AngleAxis(-90, vec3::up)),
              0.01f);
}

// Each part of a mesh gets only the vertices its triangles use, and draws the same triangles.
TEST(GltfImport, EachPartOfAMeshKeepsOnlyTheVerticesItUses) {
    const fs::path file = WriteTwoPartModel(TempDir());
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "as in the file");
        std::string error;
        auto model = LoadModel(file.string(), &error, {.mirrorX = mirror});
        ASSERT_TRUE(model) << error;
        ASSERT_EQ(model->meshes.size(), 1u);
        const MeshData& mesh = *model->meshes[0];
        // Vertex 2 is used by both parts and so is stored twice; 3 and 4 occur once, in the second
        // part.
        EXPECT_EQ(mesh.positions.size(), 6u) << "3 + 3, not the shared 5 twice";
        EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
        ASSERT_EQ(mesh.subMeshes.size(), 2u);
        // The file's vertices and triangles; a mirror negates x and swaps two corners.
        const Vec3 positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {5, 1, 0}};
        const Vec3 normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}};
        const uint32_t triangles[2][3] = {{0, 1, 2}, {4, 2, 3}};
        // The same factors serve for positions and normals, since a mirror in x negates just the x
        // of a direction too.
        const Vec3 flip = mirror ? Vec3(-1, 1, 1) : Vec3(1);
        for (size_t part = 0; part < 2; ++part) {
            SCOPED_TRACE("part " + std::to_string(part));
            const SubMesh& sub = mesh.subMeshes[part];
            EXPECT_EQ(sub.materialIndex, int(part));
            ASSERT_EQ(sub.indexCount, 3u);
            for (uint32_t k = 0; k < 3; ++k) {
                // Keeps the first corner and swaps the other two when mirrored: k = 1 reads corner
                // 2 and k = 2 reads corner 1, so {4, 2, 3} becomes {4, 3, 2}.
                const uint32_t corner = triangles[part][mirror && k > 0 ? 3 - k : k];
                // Indices count from the start of the whole mesh, not of the part: part 0 must use
                // vertices 0 to 2 and part 1 vertices 3 to 5.
                const uint32_t v = mesh.indices[sub.firstIndex + k];
                // Must stop the test here, because v indexes the arrays below.
                ASSERT_LT(v, mesh.positions.size());
                EXPECT_GE(v, 3 * part) << "within its own vertices";
                EXPECT_LT(v, 3 * part + 3) << "within its own vertices";
                EXPECT_EQ(mesh.positions[v], positions[corner] * flip) << "corner " << k;
                EXPECT_EQ(mesh.normals[v], normals[corner] * flip) << "corner " << k;
            }
        }
    }
}

TEST(GltfImport, InstantiateBuildsTransformsAndHandsMeshesToTheCallback) {
    auto model = LoadModel(WriteTinyModel(TempDir()).string(), nullptr, {.mirrorX = false});
    ASSERT_TRUE(model);
    World world;
    int meshes = 0;
    std::vector<Transform*> bones;
    // The callback runs during the call, once for the one node that has a mesh. The bone list is
    // copied out so it can be checked afterwards.
    GameObject* root = InstantiateModel(world, *model, nullptr, [&](const ModelMeshInstance& m) {
        ++meshes;
        EXPECT_EQ(m.node.name(), "Body");
        EXPECT_EQ(m.mesh, model->meshes[0]);
        EXPECT_EQ(m.materials.size(), 1u);
        bones = m.bones;
    });
    ASSERT_TRUE(root);
    // The root is an extra object named after the file, and the file's own top node "Armature"
    // becomes its child.
    EXPECT_EQ(root->name(), "tiny");
    EXPECT_EQ(meshes, 1);
    Transform* spine = root->transform().Find("Armature/Hips/Spine");
    ASSERT_TRUE(spine);
    ASSERT_EQ(bones.size(), 2u);
    // Bones come in the order of the skin's joint list, hips and then spine, as the vertices'
    // joint numbers expect.
    EXPECT_EQ(bones[1], spine);
    // The offsets add up along the chain: 1 from the armature, 0 from the hips and 1 from the
    // spine.
    EXPECT_NEAR(spine->position().x, 2, 1e-6f);
}

TEST(GltfImport, BadFilesGiveAnErrorNamingTheFileAndItem) {
    const fs::path dir = TempDir();
    std::ofstream(dir / "text.gltf") << "this is not glTF";
    // An empty path means that the tiny model is written anew with the case's change; otherwise
    // the named file is loaded as it is.
    struct Case {
        std::string path;
        std::function<void(json&)> mutate;
        const char* item;
    };
    // Sampler 7 does not exist, as the clip has two. Accessor 7 holds the hip positions, and 900
    // elements reach past its data. Making node 0 a child of node 2 closes a cycle through nodes
    // 0, 1 and 2.
    const Case cases[] = {
        {(dir / "missing.gltf").string(), nullptr, "no such file"},
        {(dir / "text.gltf").string(), nullptr, "text.gltf"},
        {"", [](json& g) { g["animations"][0]["channels"][0]["sampler"] = 7; },
         "animation \"Walk\""},
        {"", [](json& g) { g["accessors"][7]["count"] = 900; }, "Walk"},
        {"", [](json& g) { g["nodes"][2]["children"] = {0}; }, "node"},
        {"", [](json& g) { g["animations"][0]["extras"]["events"][0].erase("function"); },
         "extras"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const std::string path = c.path.empty() ? WriteTinyModel(dir, c.mutate).string() : c.path;
        std::string error;
        EXPECT_FALSE(LoadModel(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.item), std::string::npos) << error;
        // A failed load logs one error, whatever the level at which the fault was found.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST(GltfImport, ControllerFindsClipsInTheModelNextToIt) {
    const fs::path dir = TempDir();
    WriteTinyModel(dir);
    // The part before # is a model file beside the controller and the part after it a clip in that
    // model. No resolver is passed below, so this also covers the default lookup.
    std::ofstream(dir / "walk.controller.json") << R"({"clips": {"Walk": "tiny.gltf#Walk"},
        "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})";
    std::string error;
    auto c = LoadAnimatorController((dir / "walk.controller.json").string(), &error);
    ASSERT_TRUE(c) << error;
    ASSERT_TRUE(c->SlotClip("Walk"));
    EXPECT_EQ(c->SlotClip("Walk")->events.size(), 1u);

    // The model exists but has no clip of this name, so the error must be about the clip and not
    // the file.
    std::ofstream(dir / "bad.controller.json") << R"({"clips": {"Walk": "tiny.gltf#Run"},
        "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})";
    LogCapture log;
    EXPECT_FALSE(LoadAnimatorController((dir / "bad.controller.json").string(), &error));
    EXPECT_NE(error.find("no clip \"Run\""), std::string::npos) << error;
}

TEST(GltfImport, AnimatorIsRegisteredAndReadsItsControllerAsset) {
    // Has to come before the lookup, which reads the global registry.
    RegisterAnimTypes();
    const TypeInfo* type = TypeRegistry::Global().Find("Animator");
    ASSERT_TRUE(type);
    const fs::path dir = TempDir();
    WriteTinyModel(dir);
    std::ofstream(dir / "walk.controller.json") << R"({"clips": {"Walk": "tiny.gltf#Walk"},
        "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})";
    World world;
    GameObject* go = world.CreateObject("Character");
    // Creates and fills the component through its type entry and not by AddComponent, as
    // data-driven loading needs it.
    Component* c = type->create(*go);
    LoadContext ctx;
    ctx.file = "scene.json";
    // The context hands asset paths to this callback, which looks for them in the temporary
    // folder.
    ctx.loadAsset = [&](const std::string& assetType, const std::string& path) {
        return LoadAnimAsset(assetType, (dir / path).string());
    };
    type->read(*c, json::parse(R"({"controller": "walk.controller.json", "applyRootMotion": true,
                                   "speed": 0.5})"),
               ctx);
    EXPECT_TRUE(ctx.errors.empty());
    auto* animator = dynamic_cast<Animator*>(c);
    ASSERT_TRUE(animator && animator->controller);
    EXPECT_TRUE(animator->applyRootMotion);
    EXPECT_TRUE(animator->HasState(0, "Base Layer.Walk"));
    // The same context is reused; its error list was empty above, so an entry now comes from this
    // missing controller.
    type->read(*c, json::parse(R"({"controller": "none.json"})"), ctx);
    EXPECT_FALSE(ctx.errors.empty());
    // An asset type outside animation gives null.
    EXPECT_EQ(LoadAnimAsset("Sound", "x.wav"), nullptr);
}

// The generated humanoid, once tools/humangen has written it into the build's content.
TEST(GltfImport, GeneratedHumanoidLoadsWithItsClips) {
    // Without the variable the path is relative to the working directory.
    const char* root = std::getenv("SORTIE_BUILD_CONTENT");
    const fs::path path = fs::path(root ? root : "build/content") / "models/humanoid.gltf";
    if (!fs::exists(path)) GTEST_SKIP() << path << " not built yet";
    std::string error;
    auto model = LoadModel(path.string(), &error);
    ASSERT_TRUE(model) << error;
    EXPECT_FALSE(model->clips.empty());
    World world;
    GameObject* go = InstantiateModel(world, *model);
    auto* animator = go->AddComponent<Animator>();
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const auto bone = static_cast<HumanBodyBones>(b);
        // Optional bones may be missing from the model, so just the required ones are checked.
        if (IsRequiredHumanBone(bone)) {
            EXPECT_TRUE(animator->GetBoneTransform(bone)) << HumanBoneName(bone);
        }
    }
    // The character faces +Z with its right hand on +X.
    Transform* right = animator->GetBoneTransform(HumanBodyBones::RightHand);
    Transform* left = animator->GetBoneTransform(HumanBodyBones::LeftHand);
    ASSERT_TRUE(right && left);
    EXPECT_GT(right->position().x, left->position().x);

    // Walking forward: root motion at the clip's speed, footstep events, foot curves.
    auto walk = model->FindClip("Walk_F");
    ASSERT_TRUE(walk);
    // The resolver takes clips straight from the loaded model by name, so no controller file is
    // needed.
    auto controller = ParseAnimatorController(
        json::parse(R"({"clips": {"Walk": "Walk_F"},
          "parameters": [{"name": "RightFoot", "type": "float"}],
          "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})"),
        "walk.json", [&](const std::string& ref, std::string*) { return model->FindClip(ref); });
    ASSERT_TRUE(controller);
    struct Steps : Behaviour {
        int count = 0;
        void Awake() override {
            RegisterMessage("PlayStepSound", [this](const MessageArg&) { ++count; });
        }
    };
    // Added before the first frame, so the footstep events find a receiver; otherwise a warning
    // would break the count of zero below.
    auto* steps = go->AddComponent<Steps>();
    animator->controller = controller;
    animator->applyRootMotion = true;
    LogCapture log;
    // Two passes through the clip at 60 frames a second: a clip of 1 s would give 120 frames.
    // Rounding avoids losing a frame to float error.
    const int frames = static_cast<int>(std::lround(walk->length * 2 * 60));
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(steps->count, 4);  // two cycles, two footfalls each
    // Distance over time gives the average speed, assuming the character started at the origin,
    // where the model was placed.
    const float speed = go->transform().position().z / (walk->length * 2);
    EXPECT_NEAR(speed, 1.5f, 0.1f);
    EXPECT_NEAR(go->transform().position().x, 0, 0.05f);
    // The clip's curve writes this parameter; the bounds leave a little room around 0 to 1.
    const float foot = animator->GetFloat("RightFoot");
    EXPECT_GE(foot, -0.01f);
    EXPECT_LE(foot, 1.01f);
}

}  // namespace
}  // namespace sortie
