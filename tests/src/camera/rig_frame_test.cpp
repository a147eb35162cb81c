// The rig driven by the world's frames: its set-up, each view's placement, switching views
// through the character, aiming, and bad set-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "rig_fixture.h"
#include "src/camera/body_alignment.h"
#include "src/camera/camera_controller.h"
#include "src/camera/camera_switch.h"
#include "src/character/inventory_link.h"
#include "src/game/player_options.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

// An inventory that only says whether it holds a weapon, and the sight of that weapon.
struct HoldingInventory final : Component, InventoryLink {
    // BareHandsCurrent and HasAnyWeapon both derive from this one flag, so the two answers cannot
    // contradict each other.
    bool holdsWeapon = false;
    AimSightQuery sight;
    AimSightQuery AimSight() const override { return sight; }
    HeldWeaponLink* HeldWeaponForDamage() const override { return nullptr; }
    bool BareHandsCurrent() const override { return !holdsWeapon; }
    bool HasAnyWeapon() const override { return holdsWeapon; }
    float PunchDamage() const override { return 0; }
    bool PunchReaches(GameObject&) override { return false; }
    std::shared_ptr<ui::Texture> PunchImage() const override { return nullptr; }
    void HideCanvas() override {}
    void ShowCanvas(bool) override {}
    void HideAimTexture() override {}
    void EndAim() override {}
    void ResetHandsIK() override {}
    void Disarm() override {}
    void Rearm() override {}
};

// A character with its rig object as a child, configured as a scene would configure it, and
// run frame by frame.
class LiveRigTest : public ::testing::Test {
protected:
    static constexpr int kHeadLayer = 12;
    // At 50 frames a second, Frames(60) covers 1.2 s. The frame counts below are chosen against
    // the half-second and one-second limits on view changes.
    static constexpr float kDt = 0.02f;

    // The character stays inactive until Start(), and the rig is its child, so a test can still
    // change views, curves, limits or references and have the set-up read them. Anything altered
    // after Start() acts on a running rig instead.
    void SetUp() override {
        Layers::Reset();
        Layers::Set(11, "Character");
        Layers::Set(kHeadLayer, "Head");
        world.MakeCurrent();
        test::Floor(world, 40);
        Physics::SyncTransforms();

        test::CharacterParts parts =
            test::InactiveCharacter(world, fixtures::ViewAnimatorController());
        character = parts.object;
        animator = parts.animator;
        c = parts.controller;
        c->ActiveCharacter = true;
        hips = Bone("Hips", {0, 0.9f, 0});
        head = Bone("Head", {0, 1.7f, 0});
        topBody = Bone("Spine", {0, 1.2f, 0});
        c->BodyObjects = {.TopBody = topBody, .Head = head, .Hips = hips};
        c->DirectionObject = Bone("Direction", {0, 1.2f, 0});

        GameObject* rigObject = world.CreateObject("Rig", &character->transform());
        mainCamera = rigObject->AddComponent<Camera>();
        mainCamera->SetAspect(16.0f / 9.0f);
        rig = rigObject->AddComponent<CameraController>();
        rig->Controller = c;
        rig->CameraOffset.normDistance = 2;
        rig->CameraOffset.normCameraOffsetX = 0.5f;
        rig->CameraOffset.cameraObjPos = {0, 0.1f, 0.15f};
        rig->CameraOffset.TD_Distance = 0;
        // It begins as a child of the character at its feet; the rig's set-up moves it under the
        // head and gives it cameraObjPos as its local position.
        rig->CameraPosition = Bone("CameraPosition", {0, 0, 0});
        c->CameraController = rig;
        c->thisCamera = rigObject;
    }
    void TearDown() override { Layers::Reset(); }

    Transform* Bone(const std::string& name, Vec3 at) { return test::Point(world, *character, name, at); }
    void Start() { character->SetActive(true); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    // The pivot looks at the head; the rig beside it looks parallel to the pivot.
    float PivotLookAtHead() const {
        // The dot product of two unit vectors is the cosine of the angle between them, so 1 means
        // the pivot looks exactly at the head and 0.9999 allows less than one degree of error.
        const Transform& pivot = *rig->MainCamera;
        return glm::dot(pivot.forward(), mathx::Normalized(head->position() - pivot.position()));
    }
    bool HeadShown() const { return (mainCamera->cullingMask >> kHeadLayer) & 1; }
    // Seconds since the last view change; the character's per-frame step counts them.
    void LongAfterTheLastChange() { c->changeCameraTypeTimeout = 5; }

    World world{WorldConfig{}};
    GameObject* character = nullptr;
    Animator* animator = nullptr;
    Controller* c = nullptr;
    Transform* hips = nullptr;
    Transform* head = nullptr;
    Transform* topBody = nullptr;
    Camera* mainCamera = nullptr;
    CameraController* rig = nullptr;
};

// The rig starts as a child of the character, but one frame later hangs under a pivot that the
// set-up created. The pivot's own Camera component must stay disabled, because mainCamera on the
// rig object is the one whose mask and field of view the views drive.
TEST_F(LiveRigTest, SetUpBuildsTheRigObjects) {
    Start();
    Frames(1);
    Transform* pivot = rig->MainCamera.get();
    ASSERT_TRUE(pivot);
    EXPECT_EQ(pivot->gameObject().name(), "Camera");
    EXPECT_FALSE(pivot->gameObject().GetComponent<Camera>()->enabled());
    EXPECT_EQ(rig->transform().parent(), pivot);
    ASSERT_TRUE(rig->preOcclededCamera);
    EXPECT_EQ(rig->preOcclededCamera->gameObject().name(), "preOclCamera");
    EXPECT_EQ(rig->preOcclededCamera->parent(), pivot);
    ASSERT_TRUE(rig->BodyLookAt);
    EXPECT_EQ(rig->BodyLookAt->gameObject().name(), "BodyLookAt");
    EXPECT_EQ(rig->body.get(), topBody);

    ASSERT_TRUE(rig->LayerCamera);
    EXPECT_EQ(rig->LayerCamera->name(), "LayerCamera");
    EXPECT_FALSE(rig->LayerCamera->activeSelf());
    const Camera* overlay = rig->LayerCamera->GetComponent<Camera>();
    // Layer 8 only; the views' Reset adds "Head" to all three cameras outside first person.
    EXPECT_EQ(overlay->cullingMask & ~(1 << kHeadLayer), 256);
    EXPECT_EQ(overlay->depth, 1);
    EXPECT_EQ(overlay->clearFlags, CameraClearFlags::DepthOnly);
    EXPECT_FLOAT_EQ(overlay->nearClipPlane, 0.01f);

    EXPECT_EQ(rig->CameraPosition->parent(), head);
    EXPECT_EQ(rig->CameraPosition->localPosition(), Vec3(0, 0.1f, 0.15f));
    // The set-up copies the norm values into the working ones: normDistance 2 becomes Distance and
    // normCameraOffsetX 0.5 becomes tpCameraOffsetX.
    EXPECT_EQ(rig->CameraOffset.Distance, 2);
    EXPECT_EQ(rig->CameraOffset.tpCameraOffsetX, 0.5f);
    EXPECT_EQ(rig->normDepth, mainCamera->fieldOfView);
    EXPECT_TRUE(animator->GetBool("TPS"));
}

TEST_F(LiveRigTest, ThirdPersonFramesTheCharacterFromBehindAndFollowsIt) {
    Start();
    Frames(60);
    Vec3 cam = rig->transform().position();
    // The character looks along +z, so a camera behind it has a negative z. After the move to z =
    // 6 the same margin is measured from there, which puts the limit at 3.5.
    EXPECT_LT(cam.z, -2.5f);
    EXPECT_GT(cam.y, 1.5f);
    EXPECT_GT(PivotLookAtHead(), 0.9999f);
    EXPECT_TRUE(HeadShown());

    character->transform().SetPosition({4, 0, 6});
    Frames(60);
    cam = rig->transform().position();
    EXPECT_LT(cam.z, 6 - 2.5f);
    EXPECT_GT(PivotLookAtHead(), 0.9999f);
}

TEST_F(LiveRigTest, TheViewKeyEntersFirstPersonThenTopDownOnceASecond) {
    Start();
    Frames(10);
    LongAfterTheLastChange();
    ASSERT_TRUE(camera::PressViewKey(*c));
    EXPECT_EQ(c->TypeOfCamera, CameraType::FirstPerson);
    EXPECT_TRUE(c->changeCameraType);
    EXPECT_FALSE(HeadShown());
    EXPECT_TRUE(animator->GetBool("FPS"));
    EXPECT_FALSE(animator->GetBool("TPS"));
    EXPECT_EQ(c->currentAnimatorLayer, 1);
    // The pitch limit is shifted by middleAngleX, so a character whose middle angle is not zero
    // keeps the same range around it.
    EXPECT_FLOAT_EQ(rig->maxMouseAbsolute, c->CameraParameters.fpXLimitMax + c->middleAngleX);
    // setCameraType tells whether the new view has been reached. It drops to false at the switch
    // and is true again once the move is over, here within 20 frames or 0.4 s.
    EXPECT_FALSE(rig->setCameraType);
    Frames(20);
    EXPECT_TRUE(rig->setCameraType);
    EXPECT_NEAR(glm::length(rig->MainCamera->position() - rig->CameraPosition->position()), 0,
                1e-4);

    // 0.6 s would satisfy the half-second throttle of ChangeCameraType, so a refusal here shows
    // that the key has its own, longer limit.
    c->changeCameraTypeTimeout = 0.6f;
    EXPECT_FALSE(camera::PressViewKey(*c));  // within the second
    EXPECT_EQ(c->TypeOfCamera, CameraType::FirstPerson);
    LongAfterTheLastChange();
    ASSERT_TRUE(camera::PressViewKey(*c));
    EXPECT_EQ(c->TypeOfCamera, CameraType::TopDown);
    EXPECT_TRUE(HeadShown());
    EXPECT_TRUE(animator->GetBool("TDS"));
    // Layer 2 is "TP Hands" in the fixture's animator and was authored with weight 0.5, so a
    // weight of 1 comes from the switch itself.
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 1);
    Frames(100);
    const Vec3 cam = rig->transform().position();
    EXPECT_GT(cam.y, 5);  // high above the character, looking down at it
    EXPECT_LT(rig->transform().forward().y, -0.5f);
}

// The animated upper body may be twisted against the legs when the view key is pressed; the
// first-person view still arrives looking along the character's facing, standing or crouching.
struct FirstPersonEntry {
    float characterYaw;    // degrees
    float upperBodyTwist;  // TopBody's yaw against the character as the animation left it
    bool crouching;
};
void PrintTo(const FirstPersonEntry& k, std::ostream* os) {
    *os << "yaw " << k.characterYaw << ", twist " << k.upperBodyTwist
        << (k.crouching ? ", crouching" : ", standing");
}

class FirstPersonEntryTest : public LiveRigTest,
                             public testing::WithParamInterface<FirstPersonEntry> {};

TEST_P(FirstPersonEntryTest, ArrivesLookingAlongTheCharacter) {
    const FirstPersonEntry k = GetParam();
    // Without this the head would stay a child of the character, the twist would never reach the
    // anchor, and the twisted cases would test the same thing as the straight ones.
    head->SetParent(topBody);  // the head, and so the anchor, turns with the upper body
    Start();
    // The set-up has to be finished before the pose is changed, so that the twist is what the view
    // key finds and not what the rig was built with.
    Frames(2);
    character->transform().SetEulerAngles({0, k.characterYaw, 0});
    topBody->SetLocalEulerAngles({0, k.upperBodyTwist, 0});
    c->isCrouch = k.crouching;
    LongAfterTheLastChange();
    ASSERT_TRUE(camera::PressViewKey(*c));
    Frames(30);
    ASSERT_TRUE(rig->setCameraType);
    // The facing is read after the frames have run, so the comparison uses the character's yaw at
    // that moment and not the one set above.
    const float yaw = c->transform().eulerAngles().y;
    // DeltaAngle compares angles around the circle: a yaw set as -120 may be read back as 240, and
    // the difference must still count as 0. Half a degree is well below the twists of 17 and 25,
    // so a twist left in the view fails.
    EXPECT_NEAR(mathx::DeltaAngle(yaw, rig->MainCamera->eulerAngles().y), 0, 0.5f) << "pivot";
    EXPECT_NEAR(mathx::DeltaAngle(yaw, topBody->eulerAngles().y), 0, 0.5f) << "upper body";
    // The yaw is taken from the forward vector, with 0 along +z and 90 along +x, so it does not
    // depend on how the camera's rotation splits into Euler angles.
    const Vec3 view = rig->transform().forward();
    EXPECT_NEAR(mathx::DeltaAngle(yaw, glm::degrees(std::atan2(view.x, view.z))), 0, 0.5f)
        << "camera";
}

INSTANTIATE_TEST_SUITE_P(Stances, FirstPersonEntryTest,
                         testing::Values(FirstPersonEntry{30, 0, false},
                                         FirstPersonEntry{-120, 0, true},
                                         FirstPersonEntry{200, -17, false},
                                         FirstPersonEntry{0, 25, true}));

// canViewTarget goes false at the switch and comes back after one frame, while setCameraType needs
// the whole move to finish. The two flags are therefore checked at different times.
TEST_F(LiveRigTest, LeavingFirstPersonLetsThePivotLookAtTheCharacterAFrameLater) {
    c->TypeOfCamera = CameraType::FirstPerson;
    Start();
    Frames(5);
    EXPECT_FALSE(HeadShown());
    CharacterHelper::SwitchCamera(CameraType::FirstPerson, CameraType::ThirdPerson, *c);
    EXPECT_EQ(c->TypeOfCamera, CameraType::ThirdPerson);
    EXPECT_FALSE(rig->canViewTarget);
    EXPECT_FALSE(rig->setCameraType);
    Frames(1);
    EXPECT_TRUE(rig->canViewTarget);
    Frames(60);
    EXPECT_TRUE(rig->setCameraType);
}

TEST_F(LiveRigTest, AViewWhoseFlagIsOffIsIgnored) {
    c->CameraParameters.ActiveTD = false;
    Start();
    Frames(1);
    CharacterHelper::SwitchCamera(CameraType::ThirdPerson, CameraType::TopDown, *c);
    EXPECT_EQ(c->TypeOfCamera, CameraType::ThirdPerson);
    // The refused switch still leaves changeCameraType set. It is cleared by hand below, so that
    // the next switch, into the current view, can be seen not to raise it.
    EXPECT_TRUE(c->changeCameraType);
    EXPECT_FALSE(animator->GetBool("TDS"));
    c->changeCameraType = false;
    CharacterHelper::SwitchCamera(CameraType::ThirdPerson, CameraType::ThirdPerson, *c);
    EXPECT_FALSE(c->changeCameraType);  // a switch into the current view does nothing
}

// normDepth is the field of view that ending an aim returns to. If starting an aim stored the
// camera's present value, toggling in the middle of a zoom would save a narrowed view as the
// normal one, and each quick toggle would shrink it further.
TEST_F(LiveRigTest, QuickAimTogglesKeepTheNormalFieldOfView) {
    Start();
    Frames(1);
    const float normal = mainCamera->fieldOfView;
    rig->Aim();
    EXPECT_TRUE(animator->GetBool("Aim"));
    Frames(1);
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView, c->CameraParameters.tpAimDepth);  // at once
    rig->Aim();
    Frames(1);  // zooming out
    EXPECT_GT(mainCamera->fieldOfView, c->CameraParameters.tpAimDepth);
    EXPECT_LT(mainCamera->fieldOfView, normal);
    // These two toggles start and end an aim while the camera is still between the two fields of
    // view, with no frame in between.
    rig->Aim();
    rig->Aim();
    EXPECT_FLOAT_EQ(rig->normDepth, normal);
    Frames(100);
    EXPECT_NEAR(mainCamera->fieldOfView, normal, 1e-3);
}

// The aim camera with the held weapon's sight: a scope keeps it drawing into the scope
// texture (its field of view closing half the gap to scopeDepth each frame) except while
// aiming in first person, where it is left as it was; anything else turns it off with no
// target. The weapon's aim speed scales the main camera's zoom.
TEST_F(LiveRigTest, TheAimCameraDrawsTheScopePictureOnlyForAScope) {
    GameObject* aimObject = world.CreateObject("Aim Camera", &rig->transform());
    Camera* aimCamera = aimObject->AddComponent<Camera>();
    aimCamera->fieldOfView = 60;
    rig->AimCamera = aimCamera;
    auto* inventory = character->AddComponent<HoldingInventory>();
    inventory->holdsWeapon = true;
    Start();
    Frames(1);
    EXPECT_FALSE(aimObject->activeSelf()) << "off at the set-up";

    const auto scope = std::make_shared<RenderTexture>(1024, 1024, 24);
    struct Case {
        const char* name;
        bool useScope;
        bool withTexture;
        bool aiming;
        bool active;
        bool drawsIntoScope;
    };
    const Case cases[] = {
        {"scope, not aiming", true, true, false, true, true},
        {"scope, aiming in third person", true, true, true, true, true},
        {"scope before the wheel made its texture", true, false, false, false, false},
        {"no scope", false, true, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts with the camera off, at 60 and without a target, so the result comes
        // from its own frame and not from the case before it.
        aimObject->SetActive(false);
        aimCamera->fieldOfView = 60;
        aimCamera->targetTexture = nullptr;
        inventory->sight = {.weaponHeld = true, .useScope = k.useScope, .scopeDepth = 10,
                            .scopeTexture = k.withTexture ? scope : nullptr};
        // Aim() is a toggle, so it is called only when the present state differs from the one the
        // case wants.
        if (rig->CameraAim != k.aiming) rig->Aim();
        Frames(1);
        EXPECT_EQ(aimObject->activeSelf(), k.active);
        EXPECT_EQ(aimCamera->targetTexture, k.drawsIntoScope ? scope : nullptr);
        if (k.active) {
            // One frame covers half the gap: 60 + (10 - 60) / 2 = 35.
            EXPECT_FLOAT_EQ(aimCamera->fieldOfView, 35) << "half way from 60 to 10";
        }
    }
    if (rig->CameraAim) rig->Aim();

    // Aiming in first person through the scope leaves the aim camera drawing.
    inventory->sight = {.weaponHeld = true, .useScope = true, .scopeDepth = 10, .scopeTexture = scope};
    // The last case left the aim camera off, so one frame with the scope is needed to turn it on
    // before the view changes.
    Frames(1);
    ASSERT_TRUE(aimObject->activeSelf());
    CharacterHelper::SwitchCamera(CameraType::ThirdPerson, CameraType::FirstPerson, *c);
    rig->Aim();
    // Another zoom step toward 10 would change this value, so finding it equal after a frame shows
    // that the aim camera's zoom is not advanced in this state.
    const float before = aimCamera->fieldOfView;
    Frames(1);
    EXPECT_TRUE(aimObject->activeSelf());
    EXPECT_EQ(aimCamera->targetTexture, scope);
    EXPECT_FLOAT_EQ(aimCamera->fieldOfView, before);
}

TEST_F(LiveRigTest, TheWeaponsAimSpeedScalesTheThirdPersonZoom) {
    auto* inventory = character->AddComponent<HoldingInventory>();
    inventory->holdsWeapon = true;
    inventory->sight = {.weaponHeld = true, .aimSpeed = 0.2f};
    Start();
    Frames(1);
    const float normal = mainCamera->fieldOfView;
    const float target = c->CameraParameters.tpAimDepth;
    rig->Aim();
    Frames(1);
    // The zoom moves by the fraction aimSpeed of the remaining gap. With a normal view of 60 and a
    // target of 40, the first frame would give 60 - 20 * 0.2 = 56. Without a weapon, the quick-aim
    // test above reaches the target in one frame.
    EXPECT_NEAR(mainCamera->fieldOfView, normal + (target - normal) * 0.2f, 1e-3)
        << "a fifth of the gap a frame";
}

TEST_F(LiveRigTest, DeepAimEntersFirstPersonOnlyWhenTheRequestIsAccepted) {
    Start();
    Frames(1);
    // At 0.2 s the request for first person is refused. DeepAim then still acts as an ordinary
    // aim: CameraAim is on, but deepAim stays false, so it does not claim a view that was never
    // entered.
    c->changeCameraTypeTimeout = 0.2f;
    rig->DeepAim();
    EXPECT_EQ(c->TypeOfCamera, CameraType::ThirdPerson);
    EXPECT_FALSE(rig->deepAim);
    EXPECT_TRUE(rig->CameraAim);
    // This ends the ordinary aim, so that the second DeepAim starts from the same state as the
    // first and differs only in the timer.
    rig->Aim();
    LongAfterTheLastChange();
    rig->DeepAim();
    EXPECT_EQ(c->TypeOfCamera, CameraType::FirstPerson);
    EXPECT_TRUE(rig->deepAim);
    // An accepted request sets the timer back to 0, so it is moved on again before the end of the
    // aim has to change the view back.
    LongAfterTheLastChange();
    rig->Aim();  // ending the aim leaves the deep aim
    EXPECT_EQ(c->TypeOfCamera, CameraType::ThirdPerson);
    EXPECT_FALSE(rig->deepAim);
    EXPECT_FALSE(rig->CameraAim);
}

TEST_F(LiveRigTest, FirstPersonWithoutBobKeysStaysLevelWithTheAnchor) {
    c->TypeOfCamera = CameraType::FirstPerson;
    // A curve without keys has nothing to evaluate between. The finite check catches a NaN that
    // would otherwise spread into the camera's rotation.
    c->CameraParameters.FPIdleCurve = AnimationCurve();
    Start();
    Frames(30);
    const Vec3 e = rig->transform().eulerAngles();
    const Vec3 anchor = rig->CameraPosition->eulerAngles();
    EXPECT_TRUE(mathx::IsFinite(e));
    EXPECT_NEAR(mathx::DeltaAngle(e.x, anchor.x), 0, 1e-2);
}

TEST_F(LiveRigTest, FirstPersonBobFollowsTheIdleCurve) {
    c->TypeOfCamera = CameraType::FirstPerson;
    c->CameraParameters.FPIdleCurve = AnimationCurve::Linear(0, 0, 1, 2);
    Start();
    Frames(30);
    // The rig evaluates the curve and then advances bobTime, so the value on screen belongs to one
    // step earlier. On this line of slope 2, a bobTime of 0.50 means the frame used 0.48 and a bob
    // of 0.96 degrees.
    const float v = rig->currentCurve.Evaluate(rig->bobTime - kDt);
    const Vec3 e = rig->transform().eulerAngles();
    // Without this the comparison below could pass with a bob of almost zero, which would look the
    // same as no bob.
    EXPECT_GT(v, 0.1f);
    // The bob is subtracted from the anchor's pitch, and DeltaAngle keeps a result just below 0
    // from being compared with one near 360.
    EXPECT_NEAR(mathx::DeltaAngle(rig->CameraPosition->eulerAngles().x - v, e.x), 0, 0.05f);
}

// A character that is activated again: the aim ends and the current view is applied anew,
// without counting as a change of view.
TEST_F(LiveRigTest, ReloadParametersEndsTheAimAndReappliesTheView) {
    Start();
    Frames(1);
    rig->Aim();
    character->transform().SetRotation(mathx::Euler(0, 30, 0));
    rig->ReloadParameters();
    EXPECT_FALSE(rig->CameraAim);
    EXPECT_FALSE(animator->GetBool("Aim"));
    // mouseX holds the view's yaw. It is taken from the character's new facing, so the view does
    // not swing back to the direction it had before.
    EXPECT_NEAR(rig->mouseX, 30, 1e-3);
    EXPECT_FALSE(c->changeCameraType);
    EXPECT_TRUE(animator->GetBool("TPS"));
    EXPECT_EQ(c->currentAnimatorLayer, 2);
}

// The set-up's view flags put the weapon-hands layer on in third person only when the
// inventory holds a weapon; bare hands keep the authored layer weights.
class RigViewFlagsTest : public LiveRigTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RigViewFlagsTest, ThirdPersonSetUpTurnsTheHandsLayerOnOnlyWithAWeapon) {
    const bool holdsWeapon = GetParam();
    // The inventory must be in place before Start(), since the set-up asks it for a weapon when it
    // applies the view flags.
    character->AddComponent<HoldingInventory>()->holdsWeapon = holdsWeapon;
    const int layerBefore = c->currentAnimatorLayer;
    Start();
    Frames(1);
    ASSERT_NE(c->Inventory(), nullptr);
    // 0.5 is the weight the fixture's animator gives every layer, so it shows that bare hands left
    // the layers alone. With a weapon, layer 2 is raised to 1 and the first-person layer 1 is
    // lowered to 0.
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), holdsWeapon ? 1.0f : 0.5f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), holdsWeapon ? 0.0f : 0.5f);
    EXPECT_EQ(c->currentAnimatorLayer, holdsWeapon ? 2 : layerBefore);
}

INSTANTIATE_TEST_SUITE_P(Inventory, RigViewFlagsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Weapon" : "BareHands"; });

TEST_F(LiveRigTest, MouseAndGamepadTurnTheThirdPersonViewUnlessPaused) {
    auto& input = world.System<InputSystem>();
    input.SetTouchSupported(false);
    Start();
    Frames(1);
    const float sensitivity = c->CameraParameters.tpXMouseSensitivity;
    float before = rig->mouseX;
    input.SetAxisOverride("Mouse X", 0.5f);
    Frames(10);
    // Mouse movement is added per frame without scaling by the frame time, so ten frames at 0.5
    // add five times the sensitivity.
    EXPECT_NEAR(rig->mouseX - before, 10 * 0.5f * sensitivity, 1e-3);
    EXPECT_FALSE(rig->useGamepad);
    input.SetAxisOverride("Mouse X", std::nullopt);

    const std::string stick = c->_gamepadAxes[2];
    ASSERT_FALSE(stick.empty());
    input.SetAxisOverride(stick, 1.0f);
    // The first frame with the stick is the one that turns useGamepad on. Measuring starts after
    // it, so the expected step is a pure gamepad step, which carries an extra factor of 2.
    Frames(1);
    EXPECT_TRUE(rig->useGamepad);
    before = rig->mouseX;
    Frames(1);
    EXPECT_NEAR(rig->mouseX - before, 1.0f * sensitivity * 2, 1e-3);

    // The stick override is still in force, so an unchanged mouseX is due to the pause and not to
    // missing input.
    c->isPause = true;
    before = rig->mouseX;
    Frames(5);
    EXPECT_EQ(rig->mouseX, before);
}

// The player's look sensitivity scales the mouse look and the inverted look reverses it
// vertically, in third and first person alike.
TEST_F(LiveRigTest, ThePlayersLookOptionsScaleAndReverseTheLook) {
    auto& input = world.System<InputSystem>();
    input.SetTouchSupported(false);
    Start();
    Frames(1);
    game::SetLookSensitivity(2);
    game::SetInvertLook(true);
    const float sx = c->CameraParameters.tpXMouseSensitivity;
    const float sy = c->CameraParameters.tpYMouseSensitivity;
    const float x0 = rig->mouseX, y0 = rig->mouseY;
    input.SetAxisOverride("Mouse X", 0.5f);
    input.SetAxisOverride("Mouse Y", 0.25f);
    Frames(4);
    // Four frames of 0.5 at double sensitivity turn the view by 4 * 0.5 * 2 = 4 times the base
    // sensitivity.
    EXPECT_NEAR(rig->mouseX - x0, 4 * 0.5f * sx * 2, 1e-3);
    // Not inverted, mouse Y up lowers mouseY; inverted it raises it.
    EXPECT_NEAR(rig->mouseY - y0, 4 * 0.25f * sy * 2, 1e-3);

    game::SetInvertLook(false);
    game::SetLookSensitivity(1);
    const float y1 = rig->mouseY;
    Frames(1);
    EXPECT_NEAR(rig->mouseY - y1, -0.25f * sy, 1e-3);
    input.SetAxisOverride("Mouse X", std::nullopt);
    input.SetAxisOverride("Mouse Y", std::nullopt);
    // The look options live outside this test's world. Clearing the stored values and loading them
    // again keeps a changed sensitivity or inversion from reaching later tests.
    PlayerPrefs::DeleteAll();
    game::LoadOptions();
}

TEST_F(LiveRigTest, ARigWithoutACharacterReportsAndStaysIdle) {
    rig->Controller = nullptr;
    LogCapture log;
    Start();
    Frames(5);
    // Exactly one message after five frames means the fault is reported once and not on every
    // frame. No pivot is built either, so MainCamera stays empty.
    EXPECT_EQ(log.Count(LogLevel::Error, "Disconnect between camera and controller"), 1);
    EXPECT_FALSE(rig->MainCamera);
}

TEST_F(LiveRigTest, AMissingFirstPersonAnchorIsReportedAndFirstPersonDoesNothing) {
    // The anchor is destroyed at once, before Start(), so the set-up already finds the reference
    // empty.
    world.DestroyImmediate(&rig->CameraPosition->gameObject());
    c->TypeOfCamera = CameraType::FirstPerson;
    LogCapture log;
    Start();
    Frames(5);
    EXPECT_EQ(log.Count(LogLevel::Error, "[Camera position]"), 1);
    // The pivot is still created, but without an anchor first person never places it, so it stays
    // at the origin.
    EXPECT_NEAR(glm::length(rig->MainCamera->position()), 0, 1e-4);
}

// --- the character's own steps reach its rig ---

TEST_F(LiveRigTest, TheBoundViewKeySwitchesTheViewThroughTheCharacterOnceASecond) {
    c->CameraController = nullptr;  // the character finds the rig on its child
    c->thisCamera = nullptr;
    Start();
    ASSERT_EQ(c->CameraController.get(), rig);
    Frames(60);  // more than a second since activation
    ASSERT_EQ(c->TypeOfCamera, CameraType::ThirdPerson);
    // The first tap falls on the frame run next and the second ten frames later, only 0.2 s after
    // the change. Had the second been accepted, the view would have moved on to top down.
    world.System<InputSystem>().SetScript(std::make_shared<InputScript>(InputScript::Parse(
        {{"frames", {{{"frame", 0}, {"tap", "V"}}, {{"frame", 10}, {"tap", "V"}}}}})));
    Frames(1);
    EXPECT_EQ(c->TypeOfCamera, CameraType::FirstPerson);
    EXPECT_FALSE(HeadShown());
    EXPECT_TRUE(animator->GetBool("FPS"));
    Frames(20);  // the second press came within the second
    EXPECT_EQ(c->TypeOfCamera, CameraType::FirstPerson);
}

TEST_F(LiveRigTest, ChangeCameraTypeWithoutARigChangesNothing) {
    c->CameraController = nullptr;
    Start();
    // Clearing the reference once is not enough, because activation looks for a rig among the
    // character's children and fills it in again.
    c->CameraController = nullptr;  // activation found the rig; take it away again
    LongAfterTheLastChange();
    EXPECT_FALSE(c->ChangeCameraType());
    EXPECT_FALSE(c->ChangeCameraType(CameraType::TopDown));
    EXPECT_EQ(c->TypeOfCamera, CameraType::ThirdPerson);
}

TEST_F(LiveRigTest, ARequestThroughTheCharacterHonoursTheHalfSecondThrottle) {
    Start();
    Frames(1);
    c->changeCameraTypeTimeout = 0.3f;
    EXPECT_FALSE(c->ChangeCameraType(CameraType::TopDown));
    EXPECT_EQ(c->TypeOfCamera, CameraType::ThirdPerson);
    c->changeCameraTypeTimeout = 0.6f;
    EXPECT_TRUE(c->ChangeCameraType(CameraType::TopDown));
    EXPECT_EQ(c->TypeOfCamera, CameraType::TopDown);
    // An accepted request restarts the timer, which is what makes the throttle count from the last
    // change.
    EXPECT_FLOAT_EQ(c->changeCameraTypeTimeout, 0);
}

TEST_F(LiveRigTest, ActivationSetsTheFirstPersonPitchLimitsAroundTheMiddleAngle) {
    c->middleAngleX = 5;
    c->CameraParameters.fpXLimitMin = -70;
    c->CameraParameters.fpXLimitMax = 60;
    Start();
    // Both limits move by the middle angle: -70 + 5 = -65 and 60 + 5 = 65. They are checked with
    // no frame run, so activation alone must set them.
    EXPECT_FLOAT_EQ(rig->minMouseAbsolute, -65);
    EXPECT_FLOAT_EQ(rig->maxMouseAbsolute, 65);
}

TEST_F(LiveRigTest, AnAimingCharacterTurnsItsBodyTowardTheCameraEachFrame) {
    Start();
    Frames(2);
    // The flag is set on the animator and not through rig->Aim(), so the turn shown here depends
    // on the animator's "Aim" and not on the rig's own aim state.
    animator->SetBool("Aim", true);
    rig->mouseX = 90;  // the view turns right
    Frames(100);
    // The body turns over a number of frames, so two seconds are allowed and a remainder of up to
    // 2 degrees is accepted.
    EXPECT_NEAR(c->transform().eulerAngles().y, 90, 2);
    EXPECT_TRUE(c->CurrentRotation == c->transform().rotation());
}

TEST_F(LiveRigTest, WithoutAimTheStandingBodyKeepsItsFacing) {
    Start();
    Frames(2);
    rig->mouseX = 90;
    Frames(100);
    // FoldAngle brings a yaw such as 359.9995 back to about -0.0005, so a tiny turn to the left is
    // not mistaken for a full circle.
    EXPECT_NEAR(body::FoldAngle(c->transform().eulerAngles().y), 0, 1e-3);
}

}  // namespace
}  // namespace sortie
