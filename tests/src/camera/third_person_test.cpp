// Third-person occlusion and easing, the first-person pitch clamp, and the top-down aim point
// and see-through, on a small physics scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "rig_fixture.h"
#include "src/camera/camera_points.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

class ThirdPersonTest : public fixtures::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        c->TypeOfCamera = CameraType::ThirdPerson;
        rig->CameraOffset.Distance = 2;
        rig->CameraOffset.tpCameraOffsetX = 0.8f;
        rig->Reset();
        rig->setCameraType = true;
        rig->tpCalculateDesiredPosition();
        rig->_position = rig->desiredCameraPosition;
        rig->tpUpdatePosition(kDt);
        restingCamera = rig->transform().position();
    }
    // The rig's third-person step after all per-frame updates.
    void Frame() {
        rig->tpCheckIfOccluded();
        rig->ChangeCurrentPosition();
        rig->tpCalculateDesiredPosition();
        rig->tpUpdatePosition(kDt);
    }
    static constexpr float kDt = 0.02f;
    Vec3 restingCamera{0};
};

TEST_F(ThirdPersonTest, RestsBehindAndAboveTheCharacterLookingAtTheHead) {
    EXPECT_NEAR(rig->desiredCameraPosition.z, -5, 1e-4);
    EXPECT_NEAR(rig->desiredCameraPosition.y, 2, 1e-4);  // floor 0 + 2
    EXPECT_LT(restingCamera.z, -2.5f);
    EXPECT_GT(glm::dot(pivot->forward(), mathx::Normalized(head->position() - pivot->position())),
              0.999f);
    // The aim point lies ahead of the character, opposite the camera.
    EXPECT_GT(rig->BodyLookAt->position().z, 1);
}

// A wall right behind the head blocks every camera spot: the distance grows 0.2 a frame up to
// 4.5, and a pillar beside the camera moves it toward the character down to an offset of 0.3.
// Once both are gone the distance target is back at once and the rig eases out by 0.6 a frame.
TEST_F(ThirdPersonTest, AWallBehindPullsTheCameraInAndItRecoversWhenTheWallIsGone) {
    GameObject* wall = Wall("Wall", {0, 2, -0.25f}, {10, 6, 0.1f});
    GameObject* pillar = Wall("Pillar", {2, 2, -2}, {0.4f, 4, 4});
    float last = rig->desiredDistance;
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
        EXPECT_NEAR(rig->desiredDistance, std::min(last + 0.2f, 4.5f), 1e-4) << frame;
        last = rig->desiredDistance;
    }
    EXPECT_FLOAT_EQ(rig->desiredDistance, 4.5f);
    EXPECT_FLOAT_EQ(rig->desiredOffsetX, 0.3f);
    EXPECT_NEAR(rig->CurrentDistance, 4.5f, 1e-3);

    wall->SetActive(false);
    pillar->SetActive(false);
    Physics::SyncTransforms();
    const float before = rig->CurrentDistance;
    Frame();
    EXPECT_FLOAT_EQ(rig->desiredDistance, 2);
    EXPECT_NEAR(rig->CurrentDistance, mathx::Lerp(before, 2, 0.6f), 1e-4);
    for (int frame = 0; frame < 30; ++frame) Frame();
    EXPECT_NEAR(rig->CurrentDistance, 2, 1e-3);
    EXPECT_NEAR(rig->CurrentOffsetX, 0.8f, 1e-3);
    EXPECT_FALSE(rig->cameraOcclusion);
    EXPECT_NEAR(glm::length(rig->transform().position() - restingCamera), 0, 1e-2);
}

// A wall between the head and the camera further back: the camera comes in past it, so the
// head sees the camera again, and goes back out once the wall is gone.
// The sideways pull only ever moves the camera toward the character: an offset already under
// 0.3 stays where it is instead of being pushed out to 0.3.
TEST_F(ThirdPersonTest, TheSidewaysPullNeverMovesTheCameraAwayFromTheCharacter) {
    rig->CameraOffset.tpCameraOffsetX = 0.2f;
    rig->Reset();
    Wall("Wall", {0, 2, -0.25f}, {10, 6, 0.1f});
    Wall("Pillar", {2, 2, -2}, {0.4f, 4, 4});
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_FLOAT_EQ(rig->desiredOffsetX, 0.2f);
    EXPECT_GT(rig->desiredDistance, 2);
}

TEST_F(ThirdPersonTest, TheCameraEndsInFrontOfAWallBetweenItAndTheHead) {
    GameObject* wall = Wall("Wall", {0, 2, -2}, {10, 6, 0.2f});
    ASSERT_TRUE(Physics::Linecast(head->position(), restingCamera));
    for (int frame = 0; frame < 40; ++frame) Frame();
    const Vec3 pulledIn = rig->transform().position();
    EXPECT_GT(pulledIn.z, -2 + mainCamera->nearClipPlane);
    EXPECT_FALSE(Physics::Linecast(head->position(), pulledIn));
    EXPECT_LE(rig->desiredDistance, 4.5f);

    wall->SetActive(false);
    Physics::SyncTransforms();
    for (int frame = 0; frame < 40; ++frame) Frame();
    EXPECT_NEAR(glm::length(rig->transform().position() - restingCamera), 0, 1e-2);
}

// The pull-in takes frames; meanwhile the camera is held in front of the wall, its near plane
// clear of it, from the first frame on. The occlusion test keeps stepping on the spot the
// offsets give, and once that spot is in front of the wall the camera sits on it again.
TEST_F(ThirdPersonTest, TheCameraIsHeldInFrontOfAWallWhileThePullInCatchesUp) {
    Wall("Wall", {0, 2, -2}, {10, 6, 0.2f});  // its face toward the character at z = -1.9
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        const Vec3 at = rig->transform().position();
        EXPECT_GT(at.z, -1.9f + mainCamera->nearClipPlane) << frame;
        EXPECT_FALSE(Physics::Linecast(head->position(), at)) << frame;
        if (frame == 0) {
            EXPECT_NEAR(rig->desiredDistance, 2.2f, 1e-4);
        }
    }
    const Vec3 placed{rig->CurrentOffsetX, rig->CurrentOffsetY, rig->CurrentDistance};
    EXPECT_NEAR(glm::length(rig->transform().localPosition() - placed), 0, 1e-3);
}

TEST_F(ThirdPersonTest, LookPitchIsClampedAndANonFiniteDeltaIgnored) {
    rig->AddLook({10, 500}, false);  // look up far beyond the limit
    EXPECT_EQ(rig->mouseX, 10);
    EXPECT_EQ(rig->mouseY, c->CameraParameters.tpXLimitMin);
    rig->AddLook({std::nanf(""), 1}, false);
    rig->AddLook({1, INFINITY}, false);
    EXPECT_EQ(rig->mouseX, 10);
    EXPECT_EQ(rig->mouseY, c->CameraParameters.tpXLimitMin);
    rig->AddLook({0, 5}, true);  // top down ignores the pitch
    EXPECT_EQ(rig->mouseY, c->CameraParameters.tpXLimitMin);
}

// With CameraFollowCharacter off the camera keeps looking at head height above the floor,
// but follows the head bone while crouching or jumping.
TEST_F(ThirdPersonTest, WithoutFollowingTheHeadItLooksAtHeadHeightAboveTheFloor) {
    auto LooksAt = [&](Vec3 target) {
        return glm::dot(pivot->forward(), mathx::Normalized(target - pivot->position()));
    };
    c->CameraFollowCharacter = false;
    c->headHeight = 1.7f;
    head->SetLocalPosition({0, 1.1f, 0});  // the animation ducks the head
    Frame();
    EXPECT_GT(LooksAt({0, 1.7f, 0}), 0.99999f);
    c->isCrouch = true;
    Frame();
    EXPECT_GT(LooksAt(head->position()), 0.99999f);
    c->isCrouch = false;
    c->isJump = true;
    Frame();
    EXPECT_GT(LooksAt(head->position()), 0.99999f);
}

TEST(CheckCameraPoints, ReturnsTheNearestHitOrMinusOne) {
    World world;
    world.MakeCurrent();
    GameObject* camObject = world.CreateObject("Cam");
    camObject->transform().SetPosition({0, 0, -5});
    Camera* cam = camObject->AddComponent<Camera>();
    std::vector<Ref<GameObject>> hidden;
    const Vec3 from{0, 0, 0};
    EXPECT_EQ(
        CharacterHelper::CheckCameraPoints(from, {0, 0, -5}, hidden, camObject->transform(), *cam),
        -1);
    GameObject* wall = world.CreateObject("Wall");
    wall->transform().SetPosition({0, 0, -2});
    wall->AddComponent<BoxCollider>()->size = {4, 4, 0.2f};
    Physics::SyncTransforms();
    EXPECT_NEAR(
        CharacterHelper::CheckCameraPoints(from, {0, 0, -5}, hidden, camObject->transform(), *cam),
        1.9f, 0.05f);
}

class FirstPersonTest : public fixtures::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        c->TypeOfCamera = CameraType::FirstPerson;
        rig->maxMouseAbsolute = c->CameraParameters.fpXLimitMax + c->middleAngleX;
        rig->minMouseAbsolute = c->CameraParameters.fpXLimitMin + c->middleAngleX;
        rig->Reset();
    }
};

TEST_F(FirstPersonTest, LookingUpStopsAtTheLimitAndDownAtTheOther) {
    for (int frame = 0; frame < 100; ++frame) rig->FpRotate({0, 5});
    EXPECT_EQ(rig->_mouseAbsolute.y, 80);
    EXPECT_NEAR(mathx::EulerAngles(rig->desiredRotation).x, 360 - 80, 1e-2);  // up is negative
    for (int frame = 0; frame < 200; ++frame) rig->FpRotate({0, -5});
    EXPECT_EQ(rig->_mouseAbsolute.y, -80);
    EXPECT_NEAR(mathx::EulerAngles(rig->desiredRotation).x, 80, 1e-2);
}

TEST_F(FirstPersonTest, TheLimitsIncludeTheMiddleAngleAndSmoothingSpreadsADelta) {
    rig->maxMouseAbsolute = 30;  // e.g. fpXLimitMax 80 with a middle angle of -50
    rig->FpRotate({1, 0});
    // delta x sensitivity 2 x smoothing 3 = 6, a third of it in the first frame
    EXPECT_NEAR(rig->_mouseAbsolute.x, 2, 1e-4);
    rig->FpRotate({0, 0});
    EXPECT_NEAR(rig->_mouseAbsolute.x, 2 + 2 * (2.0f / 3), 1e-4);
    for (int frame = 0; frame < 100; ++frame) rig->FpRotate({0, 3});
    EXPECT_EQ(rig->_mouseAbsolute.y, 30);
    const Vec2 held = rig->_mouseAbsolute;
    rig->FpRotate({std::nanf(""), 0});
    EXPECT_TRUE(mathx::IsFinite(rig->desiredRotation));
    EXPECT_LE(rig->_mouseAbsolute.x - held.x, 1e-3);  // smoothing runs out, no jump
}

class TopDownTest : public fixtures::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        c->TypeOfCamera = CameraType::TopDown;
        c->CameraParameters.LockCamera = true;
        rig->CameraOffset.TDLockCameraDistance = 5;
        rig->setCameraType = true;
        rig->tdCalculateDesiredPosition();
        rig->tdUpdatePosition(0.02f);
    }
};

TEST_F(TopDownTest, LockedCameraLooksStraightDownFromAboveTheCharacter) {
    EXPECT_NEAR(glm::length(rig->transform().position() - Vec3(0, 15, 0)), 0, 1e-4);
    EXPECT_NEAR(rig->transform().forward().y, -1, 1e-4);
}

TEST_F(TopDownTest, FreeViewLooksDownFromBehindAtTheTopDownAngle) {
    c->CameraParameters.LockCamera = false;
    c->headHeight = 1.7f;
    rig->tdCalculateDesiredPosition();
    rig->_position = rig->desiredCameraPosition;  // already arrived, at rest
    rig->velX = rig->velY = rig->velZ = 0;
    rig->tdUpdatePosition(0.02f);
    // (0, floor + 2, 0) + Euler(80 - 10, 0, 0) applied to (0, 0, -10)
    const float r = 70 * mathx::kDeg2Rad;
    const Vec3 expected{0, 2 + 10 * std::sin(r), -10 * std::cos(r)};
    EXPECT_NEAR(glm::length(pivot->position() - expected), 0, 1e-3);
    EXPECT_GT(glm::dot(pivot->forward(), mathx::Normalized(Vec3(0, 1.7f, 0) - expected)), 0.99999f);
    // The aim point lies ahead of the character at hips height, opposite the camera.
    EXPECT_NEAR(glm::length(rig->BodyLookAt->position() - Vec3(0, 0.9f, -expected.z)), 0, 1e-3);
}

TEST_F(TopDownTest, TheStickAimPointStaysAtItsDistanceAfterTheStickIsReleased) {
    rig->tdStickAim({-1, 0});  // fully left
    EXPECT_NEAR(glm::length(rig->BodyLookAt->position() - Vec3(-5, 0.9f, 0)), 0, 1e-4);
    rig->tdStickAim({0, 0});  // released
    EXPECT_NEAR(glm::length(rig->BodyLookAt->position() - Vec3(-5, 0.9f, 0)), 0, 1e-4);

    character->transform().SetPosition({3, 0, 4});  // the character walks on
    rig->tdStickAim({0.05f, 0.02f});                // a twitch inside the dead centre counts too
    const Vec3 d0 = mathx::Normalized(Vec3(0.05f, 0, 0.02f)) * 5.0f;
    EXPECT_NEAR(glm::length(rig->BodyLookAt->position() - (Vec3(3, 0.9f, 4) + d0)), 0, 1e-3);
    rig->tdStickAim({std::nanf(""), 0});
    EXPECT_NEAR(glm::length(rig->BodyLookAt->position() - (Vec3(3, 0.9f, 4) + d0)), 0, 1e-3);
}

TEST_F(TopDownTest, SeeThroughHidesEachBlockerAndRestoresItTheFrameAfterItStopsBlocking) {
    GameObject* roofA = Wall("RoofA", {0, 8, 0}, {6, 0.2f, 6});
    auto* meshA = roofA->GetComponent<MeshRenderer>();
    const Vec3 camAt = rig->transform().position();
    auto Frame = [&] {
        CharacterHelper::CheckCameraPoints(head->position(), camAt, rig->disabledObjects,
                                           *mainCamera);
    };
    Frame();
    EXPECT_FALSE(meshA->enabled());
    Frame();  // still blocking: recorded once
    EXPECT_EQ(rig->disabledObjects.size(), 1u);

    GameObject* roofB = Wall("RoofB", {0, 6, 0}, {6, 0.2f, 6});  // nearer the head
    auto* meshB = roofB->GetComponent<MeshRenderer>();
    roofA->transform().SetPosition({50, 8, 0});
    Physics::SyncTransforms();
    Frame();
    EXPECT_FALSE(meshB->enabled());
    EXPECT_TRUE(meshA->enabled());
    ASSERT_EQ(rig->disabledObjects.size(), 1u);
    EXPECT_EQ(rig->disabledObjects[0].get(), roofB);

    roofB->transform().SetPosition({50, 6, 0});
    Physics::SyncTransforms();
    Frame();
    EXPECT_TRUE(meshB->enabled());
    EXPECT_TRUE(rig->disabledObjects.empty());

    // A recorded object destroyed meanwhile is dropped, not touched.
    roofB->transform().SetPosition({0, 6, 0});
    Physics::SyncTransforms();
    Frame();
    world.DestroyImmediate(roofB);
    Frame();
    EXPECT_TRUE(rig->disabledObjects.empty());
}

// The third-person test shows everything the top-down view hid.
TEST_F(TopDownTest, TheThirdPersonTestShowsEverythingHidden) {
    GameObject* roof = Wall("Roof", {0, 8, 0}, {6, 0.2f, 6});
    CharacterHelper::CheckCameraPoints(head->position(), rig->transform().position(),
                                       rig->disabledObjects, *mainCamera);
    ASSERT_FALSE(roof->GetComponent<MeshRenderer>()->enabled());
    CharacterHelper::CheckCameraPoints(head->position(), rig->transform().position(),
                                       rig->disabledObjects, rig->transform(), *mainCamera);
    EXPECT_TRUE(roof->GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(rig->disabledObjects.empty());
}

}  // namespace
}  // namespace sortie
