// Camera projections and culling, headless (no GL).
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

using namespace sortie;

namespace {

// Axes are compared one by one with an absolute tolerance, so a failure tells which component is
// off as well as which case.
void ExpectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct CameraCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    float fov;
    ViewportRect rect;
    bool ortho;
};

class RenderCameraTest : public ::testing::Test {
protected:
    // The screen size is global state, so it is set before each test. Expected numbers such as the
    // centre (640, 360) and the 16:9 aspect depend on it.
    void SetUp() override { Screen::SetSize(1280, 720); }
    World world;
    // Each call adds another object with its own camera to the fixture's world, and they stay
    // there until the test ends. Tests that look through all cameras therefore see every one made
    // so far.
    Camera* MakeCamera(const Vec3& pos = Vec3(0), const Vec3& euler = Vec3(0)) {
        GameObject* go = world.CreateObject("Cam");
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(RenderCameraTest, ProjectedPointsComeBack) {
    const CameraCase cases[] = {
        {"identity", Vec3(0), Vec3(0), 60, {}, false},
        {"moved and turned", Vec3(3, 2, -5), Vec3(20, 130, 0), 75, {}, false},
        {"rolled, narrow", Vec3(-1, 4, 2), Vec3(-10, 300, 25), 20, {}, false},
        {"viewport rect", Vec3(1, 1, 1), Vec3(5, 45, 0), 60, {0.5f, 0.25f, 0.5f, 0.5f}, false},
        {"orthographic", Vec3(0, 10, 0), Vec3(90, 0, 0), 60, {}, true},
    };
    // All depths are positive, so the points lie in front of the camera, and only the first is on
    // its axis. Off-axis points are what reveal a wrong aspect or a mirrored axis.
    const Vec3 targets[] = {{0, 0, 10}, {2, -1, 4}, {-3, 2, 25}, {0.5f, 0.5f, 1}};
    for (const auto& c : cases) {
        Camera* cam = MakeCamera(c.position, c.euler);
        cam->fieldOfView = c.fov;
        cam->rect = c.rect;
        cam->orthographic = c.ortho;
        for (const Vec3& local : targets) {
            // Targets are placed in front of the camera in its own frame.
            const Vec3 world = cam->transform().TransformPoint(local);
            const Vec3 screen = cam->WorldToScreenPoint(world);
            // Screen z is the distance along the camera's forward axis in world units, not a 0 to
            // 1 depth value. ScreenToWorldPoint needs that distance to find the way back.
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << c.name;
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f, c.name);
            const Ray ray = cam->ScreenPointToRay(screen);
            // Projecting the point onto the ray gives the distance to its nearest place on it.
            // GetPoint at that distance returns the point itself only if the ray really passes
            // through it, which also requires a direction of unit length.
            const float along = glm::dot(world - ray.origin, ray.direction);
            ExpectNear(ray.GetPoint(along), world, 2e-3f, c.name);
        }
    }
}

TEST_F(RenderCameraTest, LeftHandedScreenAxes) {
    Camera* cam = MakeCamera();
    const Vec3 centre = cam->WorldToScreenPoint(Vec3(0, 0, 5));
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    EXPECT_NEAR(centre.z, 5, 1e-4f);
    // +X is right on the screen, +Y is up (origin bottom-left).
    EXPECT_GT(cam->WorldToScreenPoint(Vec3(1, 0, 5)).x, 640);
    EXPECT_GT(cam->WorldToScreenPoint(Vec3(0, 1, 5)).y, 360);
    // A point behind the camera has negative depth.
    EXPECT_LT(cam->WorldToScreenPoint(Vec3(0, 0, -5)).z, 0);
    // The vertical field of view spans the viewport: tan(30 deg) * 5 up lands on the top edge.
    EXPECT_NEAR(cam->WorldToScreenPoint(Vec3(0, std::tan(30 * mathx::kDeg2Rad) * 5, 5)).y, 720,
                0.05f);
}

TEST_F(RenderCameraTest, RayStartsOnNearPlaneAndLooksForward) {
    Camera* cam = MakeCamera(Vec3(0, 1, 0), Vec3(0, 90, 0));  // looking along +X
    cam->nearClipPlane = 0.5f;
    // A yaw of 90 degrees turns forward from +Z to +X, and the centre pixel looks straight ahead.
    // The origin is the camera position plus 0.5 along that direction: (0,1,0) becomes (0.5,1,0).
    const Ray r = cam->ScreenPointToRay(Vec3(640, 360, 0));
    ExpectNear(r.origin, Vec3(0.5f, 1, 0), 1e-4f, "origin");
    ExpectNear(r.direction, Vec3(1, 0, 0), 1e-4f, "direction");
}

TEST_F(RenderCameraTest, ViewportAndTargetSizes) {
    Camera* cam = MakeCamera();
    // The rectangle is in fractions of the target: half of 1280 by 720 is 640 by 360.
    cam->rect = {0.25f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_EQ(cam->pixelHeight(), 360);
    EXPECT_NEAR(cam->aspect(), 640.0f / 360.0f, 1e-5f);
    // Screen points are measured from the corner of the whole screen, not of the viewport. The
    // viewport starts at 0.25 * 1280 = 320 and its middle is another 320 along; vertically it is
    // 360 plus 180.
    const Vec3 c = cam->WorldToScreenPoint(Vec3(0, 0, 3));
    EXPECT_NEAR(c.x, 320 + 320, 1e-3f);
    EXPECT_NEAR(c.y, 360 + 180, 1e-3f);
    // With a target texture, sizes come from the texture and no longer from the screen, so the
    // aspect is 1024 / 512 = 2.
    cam->targetTexture = std::make_shared<RenderTexture>(1024, 512);
    cam->rect = {};
    EXPECT_EQ(cam->pixelWidth(), 1024);
    EXPECT_NEAR(cam->aspect(), 2.0f, 1e-5f);
    // An aspect set by hand replaces the computed one until ResetAspect, after which it follows
    // the target again.
    cam->SetAspect(1.0f);
    EXPECT_NEAR(cam->aspect(), 1.0f, 1e-6f);
    cam->ResetAspect();
    EXPECT_NEAR(cam->aspect(), 2.0f, 1e-5f);
}

TEST_F(RenderCameraTest, MainIsTheEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // The untagged camera is made first, so a lookup that simply took the first camera would fail.
    // It also stays enabled when the tagged one is switched off, which proves there is no fallback
    // to it.
    Camera* other = MakeCamera();
    Camera* tagged = MakeCamera();
    tagged->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(world), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    (void)other;
}

TEST_F(RenderCameraTest, CullingMaskDecidesWhatIsDrawn) {
    Camera* cam = MakeCamera();
    GameObject* go = world.CreateObject("Thing");
    auto* r = go->AddComponent<MeshRenderer>();
    // Bit n of the mask stands for layer n. The mask -1 has all bits set, including the sign bit
    // that belongs to layer 31; ~(1 << 9) leaves out layer 9 alone.
    struct Row {
        int mask, layer;
        bool drawn;
    } rows[] = {{-1, 0, true},         {-1, 31, true},        {1 << 8, 8, true}, {1 << 8, 0, false},
                {~(1 << 9), 9, false}, {~(1 << 9), 10, true}, {0, 0, false}};
    for (const Row& row : rows) {
        cam->cullingMask = row.mask;
        go->SetLayer(row.layer);
        EXPECT_EQ(RenderSystem::Draws(*cam, *r), row.drawn)
            << "mask " << row.mask << " layer " << row.layer;
    }
    // The last row left the mask at 0, which hides everything. Without this reset the two checks
    // below would pass for the wrong reason; the renderer is enabled again before the object is
    // deactivated for the same purpose.
    cam->cullingMask = -1;
    r->SetEnabled(false);
    EXPECT_FALSE(RenderSystem::Draws(*cam, *r)) << "disabled renderer";
    r->SetEnabled(true);
    go->SetActive(false);
    EXPECT_FALSE(RenderSystem::Draws(*cam, *r)) << "inactive object";
}

TEST_F(RenderCameraTest, CamerasDrawTargetsFirstThenByDepth) {
    Camera* a = MakeCamera();
    a->depth = 5;
    Camera* b = MakeCamera();
    b->depth = -1;
    Camera* rt = MakeCamera();
    // The highest depth goes to the camera with a texture, so only the rule that targets come
    // first can put it at the front. A texture has to be finished before a screen camera can show
    // it.
    rt->depth = 10;
    rt->targetTexture = std::make_shared<RenderTexture>(64, 64);
    Camera* off = MakeCamera();
    off->SetEnabled(false);
    const auto order = world.System<RenderSystem>().SortedCameras();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], rt);
    EXPECT_EQ(order[1], b);
    EXPECT_EQ(order[2], a);
}

TEST_F(RenderCameraTest, FrustumKeepsWhatTheCameraSees) {
    Camera* cam = MakeCamera(Vec3(0), Vec3(0, 90, 0));  // looking along +X
    cam->farClipPlane = 100;
    // The planes come from the matrix as it is now, so the far distance has to be set before this
    // line.
    const Frustum f = Frustum::FromViewProjection(cam->viewProjectionMatrix());
    // With a 60 degree vertical field of view at 16:9, the view at distance 10 reaches about 5.8
    // up and 10.3 to the side. A small sphere 30 to the side is therefore out, while one of radius
    // 30 at the same place reaches back in.
    struct Row {
        Vec3 centre;
        float radius;
        bool seen;
    } rows[] = {{{10, 0, 0}, 0.5f, true},   {{-10, 0, 0}, 0.5f, false},  // behind
                {{10, 0, 30}, 0.5f, false}, {{10, 0, 30}, 30, true},     // beside, or large
                {{150, 0, 0}, 1, false},    {{0.1f, 0, 0}, 0.5f, true},  // past far, at near
                {{10, 20, 0}, 0.5f, false}};
    for (const Row& r : rows)
        EXPECT_EQ(f.Intersects(r.centre, r.radius), r.seen)
            << r.centre.x << "," << r.centre.y << "," << r.centre.z << " r " << r.radius;
}

}  // namespace
