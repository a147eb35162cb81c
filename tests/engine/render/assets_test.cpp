// Textures, material files, primitives, meshes and the registered component fields.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/primitives.h"
#include "engine/render/render_types.h"
#include "engine/render/skinned_mesh_renderer.h"

using namespace sortie;
namespace fs = std::filesystem;

namespace {
// The process id in the directory name keeps test runs that happen at the same time out of each
// other's files. Creating a directory that already exists is not an error, so each call may do it.
// Only the directory is made: the returned file does not exist until a test writes it, which the
// missing-file cases rely on.
fs::path TempFile(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("sortie_render_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}
// Binary mode keeps bytes such as \r\n exactly as given on every platform. The stream is a
// temporary that closes at the end of the statement, so the file is complete before a caller loads
// it.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}
}  // namespace

// Four different pixels make a flipped or transposed image show up: red and green in row 0, blue
// and a dim translucent one in row 1.
TEST(RenderTexture2D, PngRoundTripsItsPixels) {
    const uint8_t px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
    const fs::path p = TempFile("tiny.png");
    // The last argument is the stride in bytes: 2 pixels of 4 channels give 8. A failed write has
    // to end the test here, since loading would then only exercise the fallback.
    ASSERT_TRUE(stbi_write_png(p.c_str(), 2, 2, 4, px, 8));
    auto t = Texture2D::Load(p.string());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isFallback());
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->GetPixel(1, 0), Vec4(0, 1, 0, 1)) << "row 0 is the top of the image";
    // Each byte is simply divided by 255, so 10 becomes about 0.039. The alpha of 40 also shows
    // that colour is not multiplied by alpha on the way through.
    EXPECT_EQ(t->GetPixel(1, 1), Vec4(10, 20, 30, 40) / 255.0f);
}

TEST(RenderTexture2D, MissingOrCorruptFilesGiveMagentaAndAWarning) {
    const fs::path corrupt = TempFile("corrupt.png");
    // The text begins with the genuine eight-byte PNG signature, so the file looks like a PNG at
    // first and only fails once the content after it is decoded.
    WriteBytes(corrupt, "\x89PNG\r\n\x1a\n this is not really a png");
    const fs::path empty = TempFile("empty.jpg");
    WriteBytes(empty, "");
    for (const fs::path& p : {TempFile("missing.png"), corrupt, empty}) {
        // A new capture for each file makes the count below cover this load alone. Declared
        // outside the loop, it would also hold the warnings of earlier files.
        LogCapture log;
        auto t = Texture2D::Load(p.string());
        ASSERT_NE(t, nullptr) << p;
        EXPECT_TRUE(t->isFallback()) << p;
        EXPECT_EQ(t->GetPixel(0, 0), Vec4(1, 0, 1, 1)) << p;
        EXPECT_EQ(log.Count(LogLevel::Warning, p.filename().string()), 1) << p;
    }
    // Decode reports failure with null, unlike Load, which puts the magenta texture in its place.
    // Code that calls Decode directly has to check the result.
    EXPECT_EQ(Texture2D::Decode(nullptr, 0), nullptr);
}

// A refused SetPixels must leave no trace: nine pixels cannot come from four bytes, so the call
// returns false and both the old size and the version stay. A version that moved anyway would
// signal a change that never happened.
TEST(RenderTexture2D, SetPixelsRejectsAWrongSize) {
    Texture2D t(2, 2, Vec4(1));
    const uint64_t v = t.version;
    EXPECT_FALSE(t.SetPixels(3, 3, std::vector<uint8_t>(4)));
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.version, v);
}

TEST(RenderMaterialFile, ReadsEveryKey) {
    const Json j = Json::parse(R"({
        "shader": "Standard", "color": [0.5, 0.25, 1], "mode": "Cutout",
        "mainTexture": "textures/holes.png", "renderQueue": 2460,
        "floats": {"_Cutoff": 0.3, "_Glossiness": 0.1},
        "colors": {"_EmissionColor": [0.1, 0.1, 0.1, 1]}, "keywords": ["_EMISSION"]})");
    std::string asked;
    auto tex = std::make_shared<Texture2D>(1, 1, Vec4(1));
    LoadContext ctx;
    ctx.file = "materials/holes.json";
    // The loader callback stands between the material and the disk. Recording the path shows that
    // it arrives exactly as written in the JSON, and returning a known texture lets the test
    // compare pointers later.
    auto m = MaterialFromJson(
        j,
        [&](const std::string& p) {
            asked = p;
            return tex;
        },
        ctx);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    // The file gives three colour components, and the missing alpha becomes 1.
    EXPECT_EQ(m->color(), Vec4(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(m->blendMode(), MaterialBlendMode::Cutout);
    EXPECT_TRUE(m->blend().alphaTest);
    // The cutoff in the blend state comes from the "_Cutoff" entry under "floats", so the mode and
    // the float have to work together.
    EXPECT_FLOAT_EQ(m->blend().cutoff, 0.3f);
    EXPECT_EQ(m->renderQueue, 2460) << "an explicit queue wins over the mode's";
    EXPECT_EQ(asked, "textures/holes.png");
    EXPECT_EQ(m->mainTexture(), tex);
    EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
}

TEST(RenderMaterialFile, BadValuesAreNamedErrors) {
    const Json j = Json::parse(R"({"mode": "Glass", "color": "red", "shine": 1})");
    LoadContext ctx;
    ctx.file = "materials/bad.json";
    // A null loader is fine here because the JSON names no texture. Reading goes on after a bad
    // value, so one pass gives three errors: an unknown mode, a colour that is a string and an
    // unknown key.
    auto m = MaterialFromJson(j, nullptr, ctx);
    ASSERT_EQ(ctx.errors.size(), 3u);
    // Joining the errors lets the searches below succeed whatever order they were reported in.
    std::string all;
    for (const auto& e : ctx.errors) all += e + "\n";
    EXPECT_NE(all.find("materials/bad.json"), std::string::npos) << all;
    EXPECT_NE(all.find("(mode)"), std::string::npos) << all;
    EXPECT_NE(all.find("\"shine\""), std::string::npos) << all;
    EXPECT_EQ(m->blendMode(), MaterialBlendMode::Opaque) << "bad values leave the defaults";
    EXPECT_EQ(m->color(), Vec4(1));

    LogCapture log;
    // A file that cannot be read and one that cannot be parsed both give null and one logged error
    // each, hence the count of 2. MaterialFromJson differs: it still returns a material when
    // values are bad.
    EXPECT_EQ(LoadMaterialAsset(TempFile("nope.json").string(), nullptr), nullptr);
    const fs::path broken = TempFile("broken.json");
    WriteBytes(broken, "{ not json");
    EXPECT_EQ(LoadMaterialAsset(broken.string(), nullptr), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Extents are half sizes, so the capsule and cylinder are 2 units high and the plane is 10 by 10.
// Anyone changing a primitive's dimensions has to change this table too.
TEST(RenderPrimitives, ClosedShapesWindOutwardWithTheStatedSizes) {
    struct Row {
        PrimitiveType type;
        Vec3 extents;
        bool closed;
        Vec3 facing;  // for open shapes: where the front faces look
    } rows[] = {
        {PrimitiveType::Cube, Vec3(0.5f), true, {}},
        {PrimitiveType::Sphere, Vec3(0.5f), true, {}},
        {PrimitiveType::Capsule, Vec3(0.5f, 1, 0.5f), true, {}},
        {PrimitiveType::Cylinder, Vec3(0.5f, 1, 0.5f), true, {}},
        {PrimitiveType::Plane, Vec3(5, 0, 5), false, Vec3(0, 1, 0)},
        {PrimitiveType::Quad, Vec3(0.5f, 0.5f, 0), false, Vec3(0, 0, -1)},
    };
    for (const Row& row : rows) {
        Mesh mesh(MakePrimitive(row.type));
        const MeshData& d = mesh.data;
        const char* name = PrimitiveName(row.type);
        ASSERT_FALSE(d.positions.empty()) << name;
        ASSERT_EQ(d.indices.size() % 3, 0u) << name;
        ASSERT_EQ(d.subMeshes.size(), 1u) << name;
        // One submesh has to span the whole index list, or part of the shape would be left out
        // when drawn by submesh.
        EXPECT_EQ(d.subMeshes[0].indexCount, d.indices.size()) << name;
        EXPECT_EQ(d.normals.size(), d.positions.size()) << name;
        EXPECT_EQ(d.uvs.size(), d.positions.size()) << name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(mesh.bounds().extents[k], row.extents[k], 1e-4f) << name;
        int inward = 0;
        for (size_t i = 0; i < d.indices.size(); i += 3) {
            const Vec3 a = d.positions[d.indices[i]], b = d.positions[d.indices[i + 1]],
                       c = d.positions[d.indices[i + 2]];
            ASSERT_LT(d.indices[i], d.positions.size());
            // In this left-handed space a clockwise triangle has its cross product pointing at the
            // viewer. Seen from -Z, (0,0,0), (0,1,0), (1,1,0) runs clockwise and gives (0,0,-1),
            // which is the way the quad faces.
            const Vec3 face = glm::cross(b - a, c - a);
            if (glm::length(face) < 1e-9f) continue;  // pole slivers
            // The closed shapes are convex and centred on the origin, so the vector from the
            // origin to a triangle's centroid points outward. That fails for flat shapes, which
            // need the direction from the table.
            const Vec3 out = row.closed ? (a + b + c) / 3.0f : row.facing;
            if (glm::dot(face, out) < 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << name << ": triangles must wind clockwise seen from outside";
    }
}

TEST(RenderMesh, FilterInstanceCopiesOnceAndColoursBumpTheVersion) {
    World world;
    auto* f = world.CreateObject("Ball")->AddComponent<MeshFilter>();
    auto shared = PrimitiveMesh(PrimitiveType::Sphere);
    f->sharedMesh = shared;
    // The first mesh() call makes a private copy of the shared mesh and later calls return that
    // same copy. Code that only reads should use sharedMesh, or it pays for a copy.
    Mesh* own = f->mesh();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(f->mesh(), own);
    const uint64_t v = own->data.version;
    EXPECT_FALSE(own->SetColors({Vec4(1)})) << "one colour per vertex";
    EXPECT_TRUE(own->SetColors(std::vector<Vec4>(own->vertexCount(), Vec4(0, 1, 0, 1))));
    EXPECT_GT(own->data.version, v);
    EXPECT_TRUE(shared->data.colors.empty()) << "the shared primitive is untouched";
}

TEST(RenderSkinnedMesh, SkinsOnlyWithAMatchingSetOfBones) {
    World world;
    auto* smr = world.CreateObject("Body")->AddComponent<SkinnedMeshRenderer>();
    MeshData d = MakePrimitive(PrimitiveType::Cube);
    d.joints.assign(d.positions.size(), {0, 1, 0, 0});
    d.weights.assign(d.positions.size(), Vec4(0.5f, 0.5f, 0, 0));
    // Inverse bind matrices undo each bone's bind position: the second moves down by 1 because its
    // bone is bound at y = 1.
    d.inverseBindMatrices = {Mat4(1), glm::translate(Mat4(1), Vec3(0, -1, 0))};
    smr->sharedMesh = std::make_shared<Mesh>(d);
    EXPECT_FALSE(smr->CanSkin()) << "no bones: bind pose";
    GameObject* b0 = world.CreateObject("Hips");
    GameObject* b1 = world.CreateObject("Spine");
    b1->transform().SetPosition(Vec3(0, 1, 0));
    smr->bones = {&b0->transform()};
    EXPECT_FALSE(smr->CanSkin()) << "one bone short";
    smr->bones.push_back(&b1->transform());
    EXPECT_TRUE(smr->CanSkin());
    b0->transform().SetPosition(Vec3(2, 0, 0));
    std::vector<Mat4> m;
    smr->SkinMatrices(m);
    // Each matrix is the bone's current transform times its inverse bind matrix. Bone 0 has moved
    // to x = 2, so the origin lands on (2,0,0). For bone 1, up 1 and down 1 cancel, and its point
    // stays where it was.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(Vec3(m[0] * Vec4(0, 0, 0, 1)), Vec3(2, 0, 0));
    EXPECT_EQ(Vec3(m[1] * Vec4(0, 1, 0, 1)), Vec3(0, 1, 0)) << "bone 1 still at its bind pose";
    // The test leaves the bone list alone here, so CanSkin has to notice for itself that a bone is
    // gone; comparing counts would not be enough.
    world.DestroyImmediate(b1);
    EXPECT_FALSE(smr->CanSkin()) << "a destroyed bone falls back to the bind pose";
}

TEST(RenderTypes, RegisteredFieldsLoadAndWrite) {
    RegisterRenderTypes();
    const TypeInfo* info = TypeRegistry::Global().Find("Camera");
    ASSERT_NE(info, nullptr);
    World world;
    auto* cam = world.CreateObject("C")->AddComponent<Camera>();
    LoadContext ctx;
    ctx.file = "scenes/test.json";
    // Keys that are present overwrite fields. The mask 256 is 1 << 8, so only layer 8 is set, and
    // the enum is given as its integer value. The partial "rect" object sets x alone.
    info->read(*cam, Json::parse(R"({"fieldOfView": 45, "cullingMask": 256, "clearFlags": 3,
                                     "rect": {"x": 0.5}})"),
               ctx);
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45);
    EXPECT_EQ(cam->cullingMask, 256);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::DepthOnly);
    EXPECT_FLOAT_EQ(cam->rect.x, 0.5f);
    const Json out = info->write(*cam);
    EXPECT_EQ(out["fieldOfView"], 45);
    // The same context is used again. The first read left no errors, so the single one here must
    // come from the unknown key.
    info->read(*cam, Json::parse(R"({"fov": 1})"), ctx);
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("\"fov\""), std::string::npos);
    for (const char* name : {"Light", "MeshFilter", "MeshRenderer", "SkinnedMeshRenderer",
                             "LineRenderer", "TrailRenderer", "ParticleSystem", "DecalProjector"})
        EXPECT_NE(TypeRegistry::Global().Find(name), nullptr) << name;
}

TEST(RenderMaterialFile, ModelMaterialsBecomeStandardOnes) {
    MaterialData d;
    d.name = "Visor";
    d.baseColor = Vec4(0.2f, 0.3f, 0.4f, 0.5f);
    d.baseColorTexture = "textures/visor.png";
    // A model file can carry any number, so the conversion limits smoothness to 1 before storing
    // it as "_Glossiness".
    d.smoothness = 2;  // out of range: clamped
    d.transparent = true;
    std::string asked;
    auto m = MaterialFromData(d, [&](const std::string& p) {
        asked = p;
        return Texture2D::Magenta();
    });
    EXPECT_EQ(m->shader(), "Standard");
    EXPECT_EQ(m->name, "Visor");
    EXPECT_EQ(m->color(), d.baseColor);
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 1);
    EXPECT_EQ(asked, "textures/visor.png");
    EXPECT_EQ(m->blendMode(), MaterialBlendMode::Fade);
    // Without emission in the model data the property is left out altogether, not stored as black.
    EXPECT_FALSE(m->HasProperty("_EmissionColor"));
}

TEST(RenderPrimitives, ImagesStandUpright) {
    // v = 0 is the top row of an image: the quad's top edge and the plane's far edge.
    const MeshData quad = MakePrimitive(PrimitiveType::Quad);
    const MeshData plane = MakePrimitive(PrimitiveType::Plane);
    for (size_t i = 0; i < quad.positions.size(); ++i) {
        // The top edge at y = 0.5 gives v = 0 and the bottom at y = -0.5 gives v = 1, while u runs
        // from 0 at x = -0.5 to 1 at x = 0.5.
        EXPECT_NEAR(quad.uvs[i].y, 0.5f - quad.positions[i].y, 1e-5f);
        EXPECT_NEAR(quad.uvs[i].x, quad.positions[i].x + 0.5f, 1e-5f);
    }
    for (size_t i = 0; i < plane.positions.size(); ++i) {
        // The far edge at z = 5 gives v = 0 and the near edge at z = -5 gives v = 1. Dividing by
        // 10, the plane's full width, makes one image cover it exactly once.
        EXPECT_NEAR(plane.uvs[i].y, (5 - plane.positions[i].z) / 10, 1e-5f);
        EXPECT_NEAR(plane.uvs[i].x, (plane.positions[i].x + 5) / 10, 1e-5f);
    }
}
