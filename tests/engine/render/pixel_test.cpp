// Pixels of real frames drawn under a virtual X server (Xvfb) with Mesa's software GL.
// The tests start their own server (or, without Xvfb, use SDL's off-screen driver) and skip,
// saying why, when neither gives a GL 3.3 window.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/dev_overlay.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_platform.h"
#include "engine/render/showcase.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/support/xvfb_window.h"

using namespace sortie;
using BlendMode = MaterialBlendMode;

namespace {

// Draws small scenes through the render system into a real window and judges them by the pixels
// read back. The fixture borrows the window's platform, gives each test a fresh World and joins
// the two; a test then builds objects, calls Draw and asks At for the colour at a point projected
// by a camera. Draw refills the one pixel buffer, so At speaks of the latest frame, and a test
// that compares frames must copy the buffer first.
constexpr int kWidth = 320, kHeight = 240;

// Registered during static initialisation, before any test runs. GoogleTest takes ownership of the
// environment and deletes it, so nothing here may.
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new test::XvfbWindow(kWidth, kHeight, true));

struct Rgb {
    int r, g, b;
    // The ratios keep grey and white out: (200, 200, 200) is bright enough, but 200 is not more
    // than 2 * 200, so it is neither red nor green.
    bool red() const { return r > 120 && r > 2 * g && r > 2 * b; }
    bool green() const { return g > 120 && g > 2 * r && g > 2 * b; }
};

class RenderPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = test::XvfbWindow::platform;
        // GTEST_SKIP returns from SetUp and GoogleTest then leaves out the test body, so tests can
        // use `platform` without checking it for null.
        if (!platform) GTEST_SKIP() << "no display for pixel tests: " << test::XvfbWindow::why;
        world.System<RenderSystem>().SetPlatform(platform);
    }
    // Draws a frame and reads it back.
    void Draw() {
        platform->PumpEvents();
        world.Frame(1.0f / 60.0f);
        // A failed ASSERT leaves Draw only; the test that called it carries on with its own
        // checks.
        ASSERT_TRUE(platform->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // The pixel at a screen point (origin bottom-left, as cameras report them).
    Rgb At(const Vec3& screen) const {
        // Needs a Draw first: while w and h are 0 the range given to clamp is upside down and the
        // buffer is empty. After that, points off the screen read the nearest edge pixel.
        const int x = std::clamp(int(screen.x), 0, w - 1);
        // The buffer holds its top row first, so the height is turned over: with h = 240, screen y
        // 0 is row 239 and y 238 is row 1.
        const int y = std::clamp(h - 1 - int(screen.y), 0, h - 1);
        const uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    GameObject* Cube(const char* name, const Vec3& pos, const Vec4& color, int layer = 0) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(pos);
        go->SetLayer(layer);
        // The mesh may be common to several cubes, but the material below is made anew for each,
        // so recolouring one cube's material leaves the others alone.
        go->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh(PrimitiveType::Cube);
        auto m = std::make_shared<Material>("Unlit");
        m->SetColor(color);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        return go;
    }

    // Borrowed from the test environment, whose window serves the tests in turn. The World is new
    // each time, since GoogleTest builds one fixture object per test.
    SdlPlatform* platform = nullptr;
    World world;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_F(RenderPixelTest, RedCubeShowsWhereItsProjectionSays) {
    ShowcaseScene scene = BuildShowcaseScene(world);
    Draw();
    const Vec3 at = scene.camera->WorldToScreenPoint(ShowcaseScene::kRedCubePosition);
    const Rgb c = At(at);
    EXPECT_TRUE(c.red()) << "at " << at.x << "," << at.y << ": " << c.r << " " << c.g << " " << c.b;
    // Half a metre beside the cube's side is floor, not cube.
    const Vec3 beside =
        scene.camera->WorldToScreenPoint(ShowcaseScene::kRedCubePosition + Vec3(1.2f, -0.45f, 0));
    EXPECT_FALSE(At(beside).red());
    // The top of the frame is sky: lit, neither black nor white.
    const Rgb sky = At(Vec3(kWidth / 2, kHeight - 2, 0));
    EXPECT_GT(sky.b, 60);
    // 750 is the sum for a pixel at 250 in each channel, so a sky close to white fails here.
    EXPECT_LT(sky.r + sky.g + sky.b, 3 * 250);
}

TEST_F(RenderPixelTest, CullingMaskHidesALayer) {
    ShowcaseScene scene = BuildShowcaseScene(world);
    scene.redCube->SetLayer(9);
    const Vec3 at = scene.camera->WorldToScreenPoint(ShowcaseScene::kRedCubePosition);
    Draw();
    EXPECT_TRUE(At(at).red());
    // The mask has one bit per layer, so this drops layer 9 alone. The draw before it shows that
    // the cube was visible at this very point, which ties its absence afterwards to the mask.
    scene.camera->cullingMask &= ~(1 << 9);
    Draw();
    EXPECT_FALSE(At(at).red()) << "the camera no longer draws layer 9";
}

TEST_F(RenderPixelTest, DepthOnlyOverlayCameraDrawsOverTheScene) {
    ShowcaseScene scene = BuildShowcaseScene(world);
    // With bit 8 cleared here, the green cube can reach the frame only through the overlay camera.
    scene.camera->cullingMask &= ~(1 << 8);
    // Behind the red cube, hidden from the main camera; the overlay draws layer 8 on top.
    Cube("Arms", ShowcaseScene::kRedCubePosition + scene.camera->transform().forward() * 3.0f,
         Vec4(0, 1, 0, 1), 8);
    // As a child of the main camera it shares its place and direction; with the same field of view
    // as well, both cameras put a world point on the same pixel.
    GameObject* overlayObject = world.CreateObject("LayerCamera", &scene.camera->transform());
    auto* overlay = overlayObject->AddComponent<Camera>();
    overlay->cullingMask = 1 << 8;
    overlay->depth = 1;
    // Keeps the colours already drawn but clears the depth. Otherwise the red cube, 3 m nearer,
    // would still win the depth test against the green one.
    overlay->clearFlags = CameraClearFlags::DepthOnly;
    overlay->nearClipPlane = 0.01f;
    overlay->fieldOfView = scene.camera->fieldOfView;
    const Vec3 at = scene.camera->WorldToScreenPoint(ShowcaseScene::kRedCubePosition);
    Draw();
    EXPECT_TRUE(At(at).green()) << "overlay over the red cube";
    overlay->SetEnabled(false);
    Draw();
    EXPECT_TRUE(At(at).red()) << "without the overlay camera the cube hides it";
}

TEST_F(RenderPixelTest, RenderTextureShownThroughAnOverlayList) {
    GameObject* camGo = world.CreateObject("Scope");
    auto* scope = camGo->AddComponent<Camera>();
    scope->clearFlags = CameraClearFlags::SolidColor;
    // The scope stays at the origin and looks along +z, so the red cube at z = 3 is in the middle
    // of its picture with green around it.
    scope->backgroundColor = Vec4(0, 1, 0, 1);
    scope->targetTexture = std::make_shared<RenderTexture>(64, 64);
    Cube("Red", Vec3(0, 0, 3), Vec4(1, 0, 0, 1));
    GameObject* mainGo = world.CreateObject("Main");
    mainGo->transform().SetPosition(Vec3(0, 50, 0));  // looks at nothing
    auto* main = mainGo->AddComponent<Camera>();
    main->clearFlags = CameraClearFlags::SolidColor;
    main->backgroundColor = Vec4(0, 0, 0, 1);
    Draw();  // creates the target
    const uint32_t tex = scope->targetTexture->renderTextureId();
    ASSERT_NE(tex, 0u);
    // A 100 x 100 quad at the bottom-left showing the scope, its right part clipped away.
    DrawList2D list;
    // Each vertex is a position, a texture coordinate and a colour. The bottom edge takes v = 1
    // and the top edge v = 0. The scope's view looks the same upside down, so which way up it is
    // shown is left to the next test.
    list.vertices = {{{0, 0}, {0, 1}, Vec4(1)},
                     {{100, 0}, {1, 1}, Vec4(1)},
                     {{0, 100}, {0, 0}, Vec4(1)},
                     {{100, 100}, {1, 0}, Vec4(1)}};
    // Two triangles that share the diagonal from vertex 0 to vertex 3.
    list.indices = {0, 1, 3, 0, 3, 2};
    DrawCommand2D cmd;
    cmd.firstIndex = 0;
    cmd.indexCount = 6;
    cmd.renderTextureId = tex;
    cmd.clip = true;
    // The rectangle ends at x = 60. Of the points checked below, x = 47 lies inside it, while x =
    // 75 is on the quad but outside the rectangle, so the main camera's black must show there.
    cmd.clipRect = Vec4(0, 0, 60, 100);
    list.commands.push_back(cmd);
    world.System<RenderSystem>().SubmitOverlay(list, 0);
    Draw();
    EXPECT_TRUE(At(Vec3(47, 50, 0)).red()) << "the middle of the scope view is the cube";
    EXPECT_TRUE(At(Vec3(3, 97, 0)).green()) << "its corner is the scope's background";
    EXPECT_EQ(At(Vec3(75, 50, 0)).g, 0) << "the clipped part is not drawn";
    Draw();
    EXPECT_EQ(At(Vec3(3, 97, 0)).g, 0) << "lists are drawn only in the frame they were sent";
}

// A lens that samples a camera's render texture shows that camera's picture the right way up:
// the same as a lens showing an image with the same picture.
TEST_F(RenderPixelTest, MaterialSamplesARenderTextureTheRightWayUp) {
    GameObject* scopeGo = world.CreateObject("Scope");
    // Far above the main camera, so that neither camera has the other's cubes in view.
    scopeGo->transform().SetPosition(Vec3(0, 100, 0));
    auto* scope = scopeGo->AddComponent<Camera>();
    scope->clearFlags = CameraClearFlags::SolidColor;
    scope->backgroundColor = Vec4(0, 1, 0, 1);
    scope->targetTexture = std::make_shared<RenderTexture>(64, 64);
    GameObject* top = Cube("Red above", Vec3(0, 101, 3), Vec4(1, 0, 0, 1));
    // 1.2 high around y = 101, the cube spans 100.4 to 101.6. That is wholly above the scope's
    // axis at y = 100, so the lower half of its picture stays green.
    top->transform().SetLocalScale(Vec3(4, 1.2f, 1));  // the upper part of the scope's view

    GameObject* mainGo = world.CreateObject("Main");
    auto* main = mainGo->AddComponent<Camera>();
    main->clearFlags = CameraClearFlags::SolidColor;
    main->backgroundColor = Vec4(0, 0, 0, 1);
    auto image = std::make_shared<Texture2D>(2, 2, Vec4(0, 1, 0, 1));
    std::vector<uint8_t> rows = {255, 0, 0, 255, 255, 0, 0, 255,   // top row red
                                 0, 255, 0, 255, 0, 255, 0, 255};  // bottom row green
    ASSERT_TRUE(image->SetPixels(2, 2, rows));
    // Without Point filtering the two rows would blend into each other across the face, and the
    // samples might no longer be plain red and green.
    image->filter = TextureFilter::Point;
    GameObject* printed = Cube("Image lens", Vec3(-0.8f, 0, 4), Vec4(1));
    GameObject* lens = Cube("Scope lens", Vec3(0.8f, 0, 4), Vec4(1));
    printed->GetComponent<MeshRenderer>()->material().SetMainTexture(image);
    lens->GetComponent<MeshRenderer>()->material().SetRenderTexture("_MainTex", scope->targetTexture);
    Draw();
    Draw();  // the scope's picture is drawn before the lens in every frame from the first on
    // The front faces of both lenses are at z = 3.5 and reach from y = -0.5 to 0.5, so 0.35 up and
    // down lands well inside the two halves.
    for (float x : {-0.8f, 0.8f}) {
        SCOPED_TRACE(x < 0 ? "image lens" : "scope lens");
        EXPECT_TRUE(At(main->WorldToScreenPoint(Vec3(x, 0.35f, 3.5f))).red()) << "its top";
        EXPECT_TRUE(At(main->WorldToScreenPoint(Vec3(x, -0.35f, 3.5f))).green()) << "its bottom";
    }
    lens->GetComponent<MeshRenderer>()->material().SetRenderTexture("_MainTex", nullptr);
    Draw();
    const Rgb plain = At(main->WorldToScreenPoint(Vec3(0.8f, 0.35f, 3.5f)));
    // A leftover red or green picture would add up to about 255, far below the 600 asked for.
    EXPECT_GT(plain.r + plain.g + plain.b, 3 * 200) << "cleared: the lens is its plain white";
}

TEST_F(RenderPixelTest, ScreenshotIsAPngOfTheFrame) {
    BuildShowcaseScene(world);
    platform->PumpEvents();
    world.Frame(1.0f / 60.0f);
    // The process id keeps test processes that run side by side from writing the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("sortie_shot_" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(platform->SaveScreenshot(path));
    int x = 0, y = 0, n = 0;
    // The 3 asks for three channels whatever the file holds; n receives the file's own count and
    // is not checked.
    stbi_uc* data = stbi_load(path.c_str(), &x, &y, &n, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(x, kWidth);
    EXPECT_EQ(y, kHeight);
    stbi_image_free(data);
    std::filesystem::remove(path);
    // A folder that does not exist must be reported by the return value, not by an exception.
    EXPECT_FALSE(platform->SaveScreenshot("/no/such/dir/shot.png"));
}

TEST_F(RenderPixelTest, SkinnedMeshFollowsItsBonesOrKeepsTheBindPose) {
    GameObject* camGo = world.CreateObject("Eye");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Vec4(0, 0, 0, 1);
    // One bone carries every vertex; the renderer's own object stands off to the side.
    MeshData d = MakePrimitive(PrimitiveType::Cube);
    // Each vertex names joint 0 four times, but only the first weight counts, so the whole cube
    // moves rigidly with that one bone.
    d.joints.assign(d.positions.size(), {0, 0, 0, 0});
    d.weights.assign(d.positions.size(), Vec4(1, 0, 0, 0));
    // An identity inverse bind matrix leaves the vertices as they are, so the bone's world matrix
    // alone places them, centred on the bone.
    d.inverseBindMatrices = {Mat4(1)};
    GameObject* body = world.CreateObject("Body");
    body->transform().SetPosition(Vec3(1.5f, 0, 4));
    auto* smr = body->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = std::make_shared<Mesh>(d);
    auto m = std::make_shared<Material>("Unlit");
    m->SetColor(Vec4(1, 0, 0, 1));
    smr->SetSharedMaterial(m);
    GameObject* bone = world.CreateObject("Hips");
    bone->transform().SetPosition(Vec3(-1.5f, 0, 4));
    const Vec3 atBone = cam->WorldToScreenPoint(Vec3(-1.5f, 0, 4));
    const Vec3 atBody = cam->WorldToScreenPoint(Vec3(1.5f, 0, 4));
    Draw();
    EXPECT_TRUE(At(atBody).red()) << "no bones: the bind pose at the renderer";
    EXPECT_FALSE(At(atBone).red());
    // From here on the renderer's own place at x = 1.5 no longer counts. The checks below look at
    // both points, so the cube must leave the one as well as reach the other.
    smr->bones = {&bone->transform()};
    Draw();
    EXPECT_TRUE(At(atBone).red()) << "skinned on the GPU to the bone";
    EXPECT_FALSE(At(atBody).red());
}

TEST_F(RenderPixelTest, VertexColoursOfOneInstanceAreReuploadedWhenChanged) {
    GameObject* camGo = world.CreateObject("Eye");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Vec4(0, 0, 0, 1);
    GameObject* a = Cube("Ball", Vec3(-1, 0, 4), Vec4(1));
    GameObject* b = Cube("Other", Vec3(1, 0, 4), Vec4(1));
    // mesh() gives this filter a mesh of its own. Colouring the one in sharedMesh could turn both
    // cubes red.
    Mesh* own = a->GetComponent<MeshFilter>()->mesh();
    own->SetColors(std::vector<Vec4>(own->vertexCount(), Vec4(1, 0, 0, 1)));
    const Vec3 atA = cam->WorldToScreenPoint(Vec3(-1, 0, 4));
    const Vec3 atB = cam->WorldToScreenPoint(Vec3(1, 0, 4));
    Draw();
    EXPECT_TRUE(At(atA).red());
    EXPECT_GT(At(atB).r + At(atB).g + At(atB).b, 3 * 240) << "the shared cube stays white";
    // The mesh has already been drawn once with red, so this passes only if the change is noticed
    // after the first upload.
    own->SetColors(std::vector<Vec4>(own->vertexCount(), Vec4(0, 1, 0, 1)));
    Draw();
    EXPECT_TRUE(At(atA).green()) << "new colours reach the GPU";
    (void)b;
}

TEST_F(RenderPixelTest, F3TogglesTheDeveloperOverlay) {
    ShowcaseScene scene = BuildShowcaseScene(world);
    auto overlay = InstallDevOverlay(*platform, world);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->visible());
    // Puts the key press into SDL's own queue, where it waits until the next Draw pumps the
    // events.
    auto pressF3 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F3;
        e.key.keysym.scancode = SDL_SCANCODE_F3;
        SDL_PushEvent(&e);
    };
    Draw();
    // A copy, because the next Draw overwrites `pixels`.
    const std::vector<uint8_t> without = pixels;
    pressF3();
    Draw();  // Draw pumps the events first
    EXPECT_TRUE(overlay->visible());
    Draw();  // ImGui lays new windows out unseen in their first frame
    // The stats window sits at the top-left corner.
    int changed = 0;
    for (int y = 12; y < 40; ++y)
        for (int x = 12; x < 100; ++x) {
            // Rows count from the top here, as in the buffer, so nothing is turned over as in At.
            // The area holds 28 * 88 = 2464 pixels, and a pixel counts once if its red or green
            // differs.
            const size_t i = (size_t(y) * w + x) * 4;
            changed += pixels[i] != without[i] || pixels[i + 1] != without[i + 1];
        }
    EXPECT_GT(changed, 200) << "the overlay draws over the scene";
    pressF3();
    Draw();
    EXPECT_FALSE(overlay->visible());
    (void)scene;
}

TEST_F(RenderPixelTest, BlendModesOverABlackBackground) {
    GameObject* camGo = world.CreateObject("Eye");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Vec4(0, 0, 0, 1);
    GameObject* cube = Cube("Glass", Vec3(0, 0, 3), Vec4(1, 1, 1, 0.4f));
    // A reference to the material the cube is drawn with, so one object goes through the modes in
    // turn and each Draw sees the latest.
    auto& m = *cube->GetComponent<MeshRenderer>()->sharedMaterial();
    const Vec3 at = cam->WorldToScreenPoint(Vec3(0, 0, 3));
    struct Row {
        BlendMode mode;
        int expected;  // red channel, 0..255
    } rows[] = {{BlendMode::Opaque, 255},
                {BlendMode::Cutout, 0},  // alpha 0.4 is under the 0.5 cut-off
                {BlendMode::Fade, 102},
                {BlendMode::Transparent, 102}};  // premultiplied: the same over black
    for (const Row& row : rows) {
        m.SetBlendMode(row.mode);
        Draw();
        // White at alpha 0.4 gives 0.4 * 255 = 102. Fade multiplies by alpha while blending;
        // Transparent blends with a source factor of One and relies on a colour already
        // multiplied. The black behind adds nothing in either case, and the tolerance of 3 allows
        // for rounding.
        EXPECT_NEAR(At(at).r, row.expected, 3) << "mode " << int(row.mode);
    }
}

TEST_F(RenderPixelTest, QualityChangesShadowsResolutionAndEffects) {
    BuildShowcaseScene(world);
    GameObject* smoke = world.CreateObject("Smoke");
    smoke->transform().SetPosition(ShowcaseScene::kRedCubePosition + Vec3(-1, 0, 0));
    // Gives the effects count something to find; the showcase scene is not relied on for it.
    smoke->AddComponent<ParticleSystem>()->rateOverTime = 50;
    RenderSystem& render = world.System<RenderSystem>();
    struct Case {
        RenderQuality quality;
        bool shadowMap;
        int sceneWidth;
        bool effects;
    } cases[] = {{{.shadows = true, .shadowResolution = 2048, .resolutionScale = 1, .effects = true}, true, kWidth, true},
                 {{.shadows = false, .shadowResolution = 512, .resolutionScale = 0.5f, .effects = false}, false, kWidth / 2, false}};
    std::vector<std::vector<uint8_t>> frames;
    for (const Case& k : cases) {
        render.SetQuality(k.quality);
        // At 50 particles a second, ten frames of 1/60 s let about eight appear, so a count of
        // zero cannot come from smoke that has not started.
        for (int i = 0; i < 10; ++i) Draw();
        const RenderStats& s = render.stats();
        EXPECT_EQ(s.shadowMap, k.shadowMap);
        EXPECT_EQ(s.sceneWidth, k.sceneWidth);
        // The scene keeps the window's shape when it shrinks: 160 * 240 / 320 = 120 rows at half
        // scale.
        EXPECT_EQ(s.sceneHeight, k.sceneWidth * kHeight / kWidth);
        EXPECT_EQ(s.effects > 0, k.effects);
        EXPECT_EQ(w, kWidth) << "the frame itself keeps the window's size";
        frames.push_back(pixels);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0], frames[1]);

    // Values out of range are pulled to the nearest limit, not refused: 100000 becomes 4096, and a
    // scale of 0, which would leave a scene without pixels, becomes the smallest allowed.
    RenderQuality odd{.shadowResolution = 100000, .resolutionScale = 0};
    render.SetQuality(odd);
    EXPECT_EQ(render.quality().shadowResolution, 4096);
    EXPECT_EQ(render.quality().resolutionScale, RenderQuality::kMinResolutionScale);
}

// One still particle, 1 m wide, 3 m ahead of a camera over black: an untextured material
// draws it as a soft round spot, bright in the middle and dark in the square's corners.
TEST_F(RenderPixelTest, AnUntexturedParticleIsARoundSpotNotASquare) {
    GameObject* camGo = world.CreateObject("Eye");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Vec4(0, 0, 0, 1);
    GameObject* puff = world.CreateObject("Puff");
    puff->transform().SetPosition({0, 0, 3});
    auto* ps = puff->AddComponent<ParticleSystem>();
    // Together with `looping` off, this leaves the particle from Emit as the only one.
    ps->playOnAwake = false;
    ps->looping = false;
    // No speed and a radius of 0 keep the particle exactly on the object, and ten seconds of life
    // far outlast the single frame drawn.
    ps->startSpeed = 0;
    ps->startSize = 1;
    ps->startLifetime = 10;
    ps->shapeRadius = 0;
    ps->material = std::make_shared<Material>("Unlit");
    ps->material->SetColor({1, 1, 1, 1});
    ps->material->SetBlendMode(BlendMode::Fade);
    ps->Emit(1);
    Draw();
    const Rgb middle = At(cam->WorldToScreenPoint({0, 0, 3}));
    // Half the size is 0.5, so this point is inside the square, yet sqrt(0.45² + 0.45²) = 0.64
    // from the middle and thus outside the round spot.
    const Rgb corner = At(cam->WorldToScreenPoint({0.45f, 0.45f, 3}));
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(corner.r, 20) << "the corner of the particle's square shows";
}

// A red cube seen through a camera, then taken away: with the Motion effect its image lingers
// and fades over the next frames; without it, it is gone at once.
TEST_F(RenderPixelTest, MotionBlurLeavesAFadingImageOfWhatWasThere) {
    for (const bool blurred : {true, false}) {
        SCOPED_TRACE(blurred ? "with Motion" : "without");
        GameObject* camGo = world.CreateObject("Eye");
        auto* cam = camGo->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Vec4(0, 0, 0, 1);
        if (blurred) camGo->AddComponent<Motion>();  // 360, 10, 1: a tenth left after 10 frames
        GameObject* cube = world.CreateObject("Cube");
        cube->transform().SetPosition({0, 0, 3});
        cube->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh(PrimitiveType::Cube);
        auto m = std::make_shared<Material>("Unlit");
        m->SetColor({1, 0, 0, 1});
        cube->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        const Vec3 at = cam->WorldToScreenPoint({0, 0, 3});
        // Repeats the steps of Draw, but returns the red value. It uses EXPECT because ASSERT
        // contains a plain return and does not compile in a lambda that returns a value.
        auto drawRed = [&] {
            platform->PumpEvents();
            world.Frame(1.0f / 60.0f);
            EXPECT_TRUE(platform->ReadPixels(pixels, w, h));
            return At(at).r;
        };
        // Lets the blur's history settle. At a tenth left after 10 frames, 30 frames leave a
        // thousandth of what was there before the cube, so the red is nearly full.
        for (int i = 0; i < 30; ++i) drawRed();
        EXPECT_GT(drawRed(), 240) << "a still image is not dimmed";
        cube->SetActive(false);
        const int afterOne = drawRed();
        for (int i = 0; i < 20; ++i) drawRed();
        const int afterMany = drawRed();
        if (blurred) {
            // One frame keeps 0.1^(1/10) = 0.79 of the image, about 202 of 255. By `afterMany` 22
            // frames have passed and under a hundredth is left, far below a quarter.
            EXPECT_GT(afterOne, 150);
            EXPECT_LT(afterMany, afterOne / 4) << "the old image fades";
        } else {
            EXPECT_LT(afterOne, 5);
        }
        // The second round builds its own camera and cube; the first camera and its blur must not
        // draw into that round's frames.
        world.DestroyImmediate(camGo);
        world.DestroyImmediate(cube);
    }
}

}  // namespace
