// The camera rig's views on the proving ground, after the character's 2-s settle: drawn in a
// window (Xvfb) and read back, each view frames the character as it should; the third-person
// camera never ends behind or inside a wall and eases back out afterwards; the top-down view
// hides a wall between it and the character and shows it again afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sortie/modules.h"
#include "engine/core/content_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "tests/app/sortie/game_fixture.h"
#include "tests/support/xvfb_window.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

constexpr int kSettleFrames = test::kSettledFrames;
constexpr int kWidth = 640, kHeight = 360;  // window, pixels

// The proving ground with the game's modules and its character, run frame by frame.
class RigOnTheProvingGround : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        ASSERT_TRUE(rig->Camera);
        camera = rig->Camera.get();
        head = character->BodyObjects.Head.get();
        hips = character->BodyObjects.Hips.get();
        ASSERT_TRUE(head && hips);
    }
    // The view key pressed `presses` times, 70 frames (more than a second) apart, then the
    // frames for the last move into a view to finish.
    void PressViewKey(int presses) {
        nlohmann::json taps = nlohmann::json::array();
        for (int i = 0; i < presses; ++i) taps.push_back({{"frame", 70 * i}, {"tap", "V"}});
        Script(taps);
        Frames(70 * presses + 60);
    }
    Vec3 CameraPosition() const { return camera->transform().position(); }

    Camera* camera = nullptr;
    Transform* head = nullptr;
    Transform* hips = nullptr;
};

// The same, drawn into a window under a virtual X server that the suite starts.
class ViewsInAWindow : public RigOnTheProvingGround {
protected:
    static void SetUpTestSuite() {
        if (const char* d = std::getenv("DISPLAY")) previousDisplay_ = d;
        display_ = std::make_unique<test::XvfbWindow>(kWidth, kHeight);
        display_->SetUp();
    }
    static void TearDownTestSuite() {
        display_->TearDown();
        display_.reset();
        // The server is gone; later tests of this binary see the display they started with.
        if (previousDisplay_.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", previousDisplay_.c_str(), 1);
    }
    void SetUp() override {
        platform = test::XvfbWindow::platform;
        if (!platform)
            GTEST_SKIP() << "no display for the view screenshots: " << test::XvfbWindow::why;
        screenWidth_ = Screen::width();
        screenHeight_ = Screen::height();
        RigOnTheProvingGround::SetUp();
        // Camera maths for the window's size from here on, as when it draws every frame.
        Screen::SetSize(kWidth, kHeight);
    }
    void TearDown() override {
        if (!platform) return;
        RigOnTheProvingGround::TearDown();
        world.System<RenderSystem>().SetPlatform(nullptr);
        Screen::SetSize(screenWidth_, screenHeight_);  // the headless tests' screen
    }

    // The main camera's picture of the current frame, drawing only `cullingMask`'s layers.
    struct Picture {
        std::vector<uint8_t> rgba;  // rows top to bottom
        int w = 0, h = 0;
        // The pixel at a screen point (origin bottom-left, as cameras report them).
        const uint8_t* At(int x, int y) const {
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(h - 1 - y, 0, h - 1);
            return &rgba[(size_t(y) * w + x) * 4];
        }
    };
    // Frames run without the window, which only a picture needs: the renderer keeps nothing
    // from one frame to the next that a picture would show (no accumulating effect on the
    // proving ground's camera), and software GL spends most of a test's time on every frame.
    void Frames(int n) {
        world.System<RenderSystem>().SetPlatform(nullptr);
        RigOnTheProvingGround::Frames(n);
    }
    Picture Draw(int cullingMask) {
        const int kept = camera->cullingMask;
        camera->cullingMask = cullingMask;
        world.System<RenderSystem>().SetPlatform(platform);
        platform->PumpEvents();
        world.System<RenderSystem>().Render(world);
        camera->cullingMask = kept;
        Picture p;
        EXPECT_TRUE(platform->ReadPixels(p.rgba, p.w, p.h));
        EXPECT_EQ(p.w, kWidth);
        EXPECT_EQ(p.h, kHeight);
        return p;
    }
    // The camera's picture of this frame (without the HUD, which the frame itself drew), also
    // written to `<temp>/sortie-views/<name>.png`.
    Picture Shoot(const std::string& name) {
        Picture p = Draw(camera->cullingMask);
        const auto dir = std::filesystem::temp_directory_path() / "sortie-views";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(platform->SaveScreenshot((dir / (name + ".png")).string()));
        return p;
    }
    // The view's mask without the character: its body ("Character") and its head ("Head").
    int WithoutCharacter() const {
        return camera->cullingMask & ~Layers::GetMask({"Character", "Head"});
    }

    static bool Differs(const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
    }
    // Share of the pixels in rows [y0, y1) (bottom-up) that differ between two pictures.
    static float ChangedShare(const Picture& a, const Picture& b, int y0, int y1) {
        int changed = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < a.w; ++x, ++all) changed += Differs(a.At(x, y), b.At(x, y));
        return all ? float(changed) / all : 0;
    }
    // The picture shows `point` drawn over what lies behind it: in the 3x3 pixels around its
    // projection at least 5 differ from the picture without that layer. Also false when the
    // point projects outside the viewport or behind the camera.
    ::testing::AssertionResult ShowsAt(const Picture& seen, const Picture& behind,
                                       const Vec3& point) const {
        const Vec3 s = camera->WorldToScreenPoint(point);
        if (!(s.z > camera->nearClipPlane) || s.x < 1 || s.y < 1 || s.x > kWidth - 2 ||
            s.y > kHeight - 2)
            return ::testing::AssertionFailure()
                   << "projects to " << s.x << ", " << s.y << " at depth " << s.z;
        int changed = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                changed += Differs(seen.At(int(s.x) + dx, int(s.y) + dy),
                                   behind.At(int(s.x) + dx, int(s.y) + dy));
        if (changed >= 5) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "at " << s.x << ", " << s.y << " only " << changed << " of 9 pixels show it";
    }
    // Sky alone (nothing drawn) against the full picture: a view of the scene changes most of
    // the frame's lower half.
    void ExpectTheSceneFills(const Picture& seen, float lowerHalfShare) {
        const Picture sky = Draw(0);
        EXPECT_GT(ChangedShare(seen, sky, 0, kHeight / 2), lowerHalfShare)
            << "the frame is (nearly) empty";
    }

    SdlPlatform* platform = nullptr;

private:
    static inline std::unique_ptr<test::XvfbWindow> display_;
    static inline std::string previousDisplay_;
    int screenWidth_ = 0, screenHeight_ = 0;
};

TEST_F(ViewsInAWindow, ThirdPersonFramesTheCharacterFromBehindAndAbove) {
    Frames(kSettleFrames + 60);
    ASSERT_EQ(character->TypeOfCamera, CameraType::ThirdPerson);
    ASSERT_TRUE(rig->setCameraType);
    const Picture seen = Shoot("third_person");
    ExpectTheSceneFills(seen, 0.9f);
    const Picture withoutCharacter = Draw(WithoutCharacter());
    EXPECT_TRUE(ShowsAt(seen, withoutCharacter, head->position())) << "head";
    EXPECT_TRUE(ShowsAt(seen, withoutCharacter, hips->position())) << "hips";

    const Vec3 toHead = head->position() - CameraPosition();
    const Vec3 facing = character->transform().forward();
    EXPECT_GT(glm::dot(toHead, facing), 2.0f) << "behind the character";
    EXPECT_GT(CameraPosition().y, head->position().y + 0.2f) << "above the head";
    EXPECT_LT(glm::length(toHead), 6.0f);
}

TEST_F(ViewsInAWindow, FirstPersonLooksAlongTheBodyFromTheHeadWithoutDrawingIt) {
    ASSERT_NO_FATAL_FAILURE(PutWeaponAway());  // the body without a weapon to aim
    Frames(kSettleFrames);
    PressViewKey(1);
    ASSERT_EQ(character->TypeOfCamera, CameraType::FirstPerson);
    ASSERT_TRUE(rig->setCameraType);
    const Picture seen = Shoot("first_person");
    ExpectTheSceneFills(seen, 0.9f);
    EXPECT_FALSE(camera->Draws(Layers::NameToLayer("Head")));

    const float eye = CameraPosition().y - character->transform().position().y;
    EXPECT_NEAR(CameraPosition().y, head->position().y, 0.25f) << "at head height";
    EXPECT_GT(eye, 1.3f);
    // Level and along the character's facing: a point 20 m ahead at eye height lies near the
    // middle of the picture, the sky fills its top and the floor its bottom.
    const Vec3 ahead =
        camera->WorldToScreenPoint(CameraPosition() + character->transform().forward() * 20.0f);
    EXPECT_NEAR(ahead.x, kWidth / 2, kWidth * 0.03f) << "yaw along the body";
    EXPECT_NEAR(ahead.y, kHeight / 2, kHeight * 0.1f) << "level";
    const Picture sky = Draw(0);
    EXPECT_LT(ChangedShare(seen, sky, kHeight - 20, kHeight), 0.05f) << "sky at the top";
    EXPECT_GT(ChangedShare(seen, sky, 0, 20), 0.95f) << "floor at the bottom";
}

TEST_F(ViewsInAWindow, TopDownLooksDownOnTheCharacterInTheMiddle) {
    Frames(kSettleFrames);
    PressViewKey(2);
    ASSERT_EQ(character->TypeOfCamera, CameraType::TopDown);
    ASSERT_TRUE(rig->setCameraType);
    const Picture seen = Shoot("top_down");
    ExpectTheSceneFills(seen, 0.95f);
    const Picture withoutCharacter = Draw(WithoutCharacter());
    EXPECT_TRUE(ShowsAt(seen, withoutCharacter, hips->position())) << "hips";
    EXPECT_TRUE(ShowsAt(seen, withoutCharacter, head->position())) << "head";

    const Vec3 at = camera->WorldToScreenPoint(hips->position());
    EXPECT_NEAR(at.x, kWidth / 2, kWidth * 0.1f);
    EXPECT_NEAR(at.y, kHeight / 2, kHeight * 0.1f);
    EXPECT_GT(CameraPosition().y, head->position().y + 5) << "high above";
    EXPECT_LT(camera->transform().forward().y, -0.8f) << "looking down";
}

// The top-down camera sees the character through the south wall when the character stands
// against it, and the wall is drawn again once the character has walked away.
TEST_F(ViewsInAWindow, TopDownSeesThroughTheWallBetweenItAndTheCharacter) {
    Frames(kSettleFrames);
    PressViewKey(2);
    ASSERT_EQ(character->TypeOfCamera, CameraType::TopDown);
    GameObject* wall = world.Find("Wall South");
    ASSERT_NE(wall, nullptr);
    auto* wallMesh = wall->GetComponent<MeshRenderer>();
    ASSERT_NE(wallMesh, nullptr);
    // With its back to the wall (inner face at z = -9), facing away from it; the camera
    // looks down from behind, beyond the wall.
    character->transform().SetPosition({0, 0, -8.65f});
    Frames(90);
    ASSERT_LT(CameraPosition().z, -9.2f) << "the wall stands between camera and character";
    EXPECT_FALSE(wallMesh->enabled()) << "hidden while it blocks the view";
    const Picture seen = Draw(camera->cullingMask);
    const Picture withoutCharacter = Draw(WithoutCharacter());
    EXPECT_TRUE(ShowsAt(seen, withoutCharacter, head->position())) << "the character shows";

    Script({{{"frame", 0}, {"press", "W"}}});
    Frames(120);
    EXPECT_GT(character->transform().position().z, -6.0f) << "walked away from the wall";
    EXPECT_TRUE(wallMesh->enabled()) << "shown again";
    EXPECT_TRUE(rig->disabledObjects.empty());
}

// Walking backward toward the south wall, then sweeping the view over it with the mouse: in
// no frame does the wall stand between the head and the camera or reach the camera's near
// plane. Walking away lets the camera out to its configured distance and offset again.
TEST_F(RigOnTheProvingGround, TheThirdPersonCameraStaysInFrontOfWallsAndEasesBackOut) {
    Frames(kSettleFrames);
    Script({{{"frame", 0}, {"press", "S"}},
            {{"frame", 360}, {"release", "S"}},
            {{"frame", 380}, {"axis", "Mouse X"}, {"value", 1}},  // 5 degrees a frame
            {{"frame", 470}, {"axis", "Mouse X"}, {"value", -0.5f}},
            {{"frame", 650}, {"axis", "Mouse X"}, {"value", 0}},
            {{"frame", 700}, {"press", "W"}}});
    const int walls = Helper::layerMask();
    float nearest = kInfinity;  // closest approach of camera and head, m
    bool pulledIn = false;
    for (int frame = 0; frame < 700; ++frame) {
        Frames(1);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const Vec3 at = CameraPosition();
        RaycastHit hit;
        ASSERT_FALSE(
            Physics::Linecast(head->position(), at, hit, walls, QueryTriggerInteraction::Ignore))
            << hit.collider->gameObject().name() << " between head and camera";
        const auto touching = Physics::OverlapSphere(at, camera->nearClipPlane, walls,
                                                     QueryTriggerInteraction::Ignore);
        ASSERT_TRUE(touching.empty()) << touching[0]->gameObject().name() << " at the camera";
        nearest = std::min(nearest, glm::length(at - head->position()));
        pulledIn = pulledIn || rig->CurrentDistance > rig->CameraOffset.Distance + 1;
    }
    EXPECT_LT(character->transform().position().z, -6.5f) << "walked back to the wall";
    EXPECT_TRUE(pulledIn) << "the wall pulled the camera in";
    EXPECT_LT(nearest, 3.0f);

    Frames(300);  // walking away: moving, the camera draws back to 6 m behind the pivot point
    EXPECT_NEAR(rig->CurrentDistance, rig->CameraOffset.Distance, 0.05f);
    EXPECT_NEAR(rig->CurrentOffsetX, rig->CameraOffset.tpCameraOffsetX, 0.05f);
    EXPECT_FALSE(rig->cameraOcclusion);
    EXPECT_GT(glm::length(CameraPosition() - head->position()), 3.0f) << "out again";
}

}  // namespace
}  // namespace sortie
