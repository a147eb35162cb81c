// Creation, activation and first-frame set-up of a character.
#include <gtest/gtest.h>

#include "engine/anim/controller.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "src/character/controller.h"
#include "tests/support/character_parts.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

// The current view is kept when it is allowed. Otherwise the order is first person, top-down,
// third person: from a forbidden FirstPerson with the other two allowed, the result is TopDown.
// With no view allowed there is no result, which the caller has to handle.
TEST(StartingView, KeepsAnAllowedViewElseTakesTheFirstAllowed) {
    struct Case {
        CameraType current;
        bool fp, tp, td;
        std::optional<CameraType> expected;
    } cases[] = {
        {CameraType::ThirdPerson, true, true, true, CameraType::ThirdPerson},
        {CameraType::ThirdPerson, true, false, false, CameraType::FirstPerson},
        {CameraType::ThirdPerson, false, false, true, CameraType::TopDown},
        {CameraType::FirstPerson, false, true, true, CameraType::TopDown},
        {CameraType::TopDown, false, true, false, CameraType::ThirdPerson},
        {CameraType::TopDown, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        CharacterHelper::CameraParameters p;
        p.ActiveFP = c.fp;
        p.ActiveTP = c.tp;
        p.ActiveTD = c.td;
        EXPECT_EQ(Controller::StartingView(c.current, p), c.expected)
            << int(c.current) << c.fp << c.tp << c.td;
    }
}

// A character object: hips 0.9 m and head 1.7 m above its feet, a capsule, an animator and
// a direction pivot, activated on a floor once configured.
class SetUpTest : public ::testing::Test {
protected:
    // Assembles a complete character but leaves it inactive, so tests can alter or remove parts
    // before activation reads them.
    void SetUp() override {
        Layers::Reset();
        Layers::Set(11, "Character");
        world.MakeCurrent();
        test::Floor(world, 20);

        character = world.CreateObject("Character");
        character->SetActive(false);
        hips = Bone("Hips", {0, 0.9f, 0});
        head = Bone("Head", {0, 1.7f, 0});
        direction = Bone("Direction", {0, 1.2f, 0});
        capsule = character->AddComponent<sortie::CharacterController>();
        animator = character->AddComponent<Animator>();
        c = character->AddComponent<Controller>();
        c->BodyObjects.Hips = hips;
        c->BodyObjects.Head = head;
        // The same pivot serves as upper body and direction object, so a change to its rotation
        // shows through both fields.
        c->BodyObjects.TopBody = direction;
        c->DirectionObject = direction;
        c->CharacterController = capsule;
        c->projectSettings =
            std::make_shared<game::ProjectSettings>(game::ProjectSettings::Standard());
        c->WeaponManager = character->AddComponent<AudioSource>();  // any component stands in
    }
    void TearDown() override { Layers::Reset(); }

    Transform* Bone(const std::string& name, Vec3 at) { return test::Point(world, *character, name, at); }
    // Syncs after activation, so physics knows the character's place before the first frame runs.
    void Activate() {
        character->SetActive(true);
        world.System<PhysicsSystem>().SyncTransforms();
    }
    // The frame length matches the fixed step below, and adding 0.5 rounds the frame count to the
    // nearest whole number.
    void FrameFor(float seconds) {
        for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) world.Frame(0.02f);
    }

    World world{WorldConfig{.fixedDeltaTime = 0.02f}};
    GameObject* character = nullptr;
    Transform *hips = nullptr, *head = nullptr, *direction = nullptr;
    sortie::CharacterController* capsule = nullptr;
    Animator* animator = nullptr;
    Controller* c = nullptr;
};

TEST_F(SetUpTest, CreationReportsMissingParts) {
    // Has nothing but the Controller, so a single activation should report each missing part
    // checked below. It starts inactive so the capture can be opened before that happens.
    GameObject* bare = world.CreateObject("Bare");
    bare->SetActive(false);
    auto* b = bare->AddComponent<Controller>();
    // With the three views off, StartingView has nothing to return, which leads to the camera view
    // error.
    b->CameraParameters.ActiveFP = b->CameraParameters.ActiveTP = false;
    b->CameraParameters.ActiveTD = false;
    LogCapture log;
    bare->SetActive(true);
    EXPECT_EQ(log.Count(LogLevel::Error, "Please select any active camera view."), 1);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "<color=red>Missing component</color> [Project Settings]. "
                        "Please reimport this kit."),
              1);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "<color=yellow>Missing Component</color> [Weapon Manager] script."),
              1);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "<color=yellow>Missing Component</color> [Character Controller]."),
              1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "<color=yellow>Missing Component</color> [Animator]."),
              1);
    EXPECT_EQ(log.Count(LogLevel::Error, "[Direction Object]"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "UI Manager was not be loaded."), 1)
        << "no game manager gives it a UI";
    // The missing parts do not cut activation short: this setting still has its expected value
    // afterwards.
    EXPECT_EQ(b->CanKillOthers, NexoHelper::CanKillOthers::OnlyOpponents);
}

// Covers what activation alone must leave behind, before any frame has run: view, capsule,
// gravity, tag, layers, key bindings and noise sphere.
TEST_F(SetUpTest, ActivationPreparesTheCharacter) {
    c->TypeOfCamera = CameraType::ThirdPerson;
    // Third person is requested but forbidden, so activation has to fall back to first person.
    c->CameraParameters.ActiveTP = false;
    c->CharacterOffset.directionObjRotation = {0, 30, 0};
    // Realistic does not survive this activation, which ends in first person; FastAndAccurate is
    // expected below.
    c->MovementType = CharacterHelper::MovementType::Realistic;
    LogCapture log;
    Activate();
    EXPECT_EQ(c->TypeOfCamera, CameraType::FirstPerson);
    EXPECT_EQ(c->anim.get(), animator);
    EXPECT_EQ(capsule->height, 1);
    // With height 1 and centre 0.55 the capsule starts 0.05 above the feet and ends at 1.05. The
    // same centre is stored as the default that crouching later shifts.
    EXPECT_FLOAT_EQ(capsule->center.y, 0.55f);
    EXPECT_FLOAT_EQ(c->defaultCharacterCenter, 0.55f);
    EXPECT_FLOAT_EQ(c->defaultGravity, Physics::gravity().y);
    EXPECT_FLOAT_EQ(c->currentGravity, Physics::gravity().y);
    EXPECT_TRUE(c->deactivateCrouch);
    EXPECT_NEAR(direction->localEulerAngles().y, 30, 1e-3);
    EXPECT_EQ(c->MovementType, CharacterHelper::MovementType::FastAndAccurate);
    EXPECT_EQ(character->tag(), "Player");
    EXPECT_EQ(character->layer(), 11);
    // The layer must reach the bones too, not just the root object, because rays that skip the
    // character do so by layer.
    EXPECT_EQ(hips->gameObject().layer(), 11);
    // Shows that the bindings were converted from the project settings: slot 12 holds W in the
    // standard set.
    EXPECT_EQ(c->_keyboardCodes[12], KeyCode::W);
    // The noise sphere: a hidden trigger child, created once.
    ASSERT_TRUE(c->noiseCollider);
    EXPECT_EQ(c->noiseCollider->gameObject().name(), "Noise Collider");
    EXPECT_TRUE(c->noiseCollider->isTrigger);
    // Keeps the plain pointer to compare after reactivation; a different address would mean a
    // second sphere had been created.
    SphereCollider* sphere = c->noiseCollider.get();
    character->SetActive(false);
    character->SetActive(true);
    EXPECT_EQ(c->noiseCollider.get(), sphere);
    // The camera rig is reported missing (the scene has none).
    EXPECT_GE(log.Count(LogLevel::Error, "[This camera] in Controller Script"), 1);
}

// Until the measurement, defaultHeight holds -1 as its unmeasured mark and onGround stays false,
// even though the character stands on the floor. The checks at 1.9 s and 2.1 s bracket the
// two-second wait.
TEST_F(SetUpTest, HeightsAreMeasuredTwoSecondsAfterActivation) {
    Activate();
    FrameFor(1.9f);
    EXPECT_EQ(c->defaultHeight, -1);
    EXPECT_FALSE(c->onGround);
    FrameFor(0.2f);
    // The measured values are the bone heights above the floor, 0.9 for the hips and 1.7 for the
    // head.
    EXPECT_NEAR(c->defaultHeight, 0.9f, 0.02f);
    EXPECT_NEAR(c->headHeight, 1.7f, 0.02f);
    EXPECT_TRUE(c->onGround);
}

TEST_F(SetUpTest, ReactivationRestoresTheFirstActivationHealth) {
    // Set before the first activation, which remembers it as the starting health. The later 35
    // must not replace it, so reactivation brings back 80.
    c->PlayerHealth = 80;
    Activate();
    c->PlayerHealth = 35;  // hurt
    character->SetActive(false);
    character->SetActive(true);
    EXPECT_EQ(c->PlayerHealth, 80);
}

TEST_F(SetUpTest, ReactivationInsideTheCrouchLockKeepsCrouchInput) {
    Activate();
    // False means crouch input is locked. The wait that would set it back to true ends with
    // deactivation, so activation has to restore it, or crouching would stay blocked.
    c->crouchTimeOut = false;     // a crouch press just started the 1-s lock
    character->SetActive(false);  // the lock stops with the other waits
    character->SetActive(true);
    EXPECT_TRUE(c->crouchTimeOut);
}

TEST_F(SetUpTest, AnimatorRunsTheCharactersControllerInsideAnOverride) {
    // One state refers to a clip name whose clip is null. That is enough to give the override
    // controller a single slot without loading an animation.
    nlohmann::json json = nlohmann::json::parse(R"({
        "clips": {"_WeaponIdle": null},
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "clip": "_WeaponIdle"}]}]})");
    // Assigned before Activate, since the override is built around this controller during
    // activation.
    c->characterAnimatorController = test::ControllerWithoutClips(json, "character.json");
    ASSERT_TRUE(c->characterAnimatorController);
    Activate();
    ASSERT_TRUE(c->newController);
    // The animator must run the override, while the override's base remains the character's own
    // controller. Clips can then be swapped without altering the original.
    EXPECT_EQ(animator->overrideController(), c->newController);
    EXPECT_EQ(c->newController->base(), c->characterAnimatorController);
    // One clip name in the JSON gives one override pair, keyed by that name.
    ASSERT_EQ(c->ClipOverrides.size(), 1u);
    EXPECT_EQ(c->ClipOverrides.pairs()[0].source, "_WeaponIdle");
}

TEST_F(SetUpTest, FirstFrameCreatesTheWallCheckObject) {
    Activate();
    world.Frame(0.02f);
    ASSERT_TRUE(c->ColliderToObjectsDetection);
    EXPECT_EQ(c->ColliderToObjectsDetection->gameObject().name(), "ColliderToCheckObjects");
    EXPECT_EQ(c->ColliderToObjectsDetection->parent(), direction);
}

}  // namespace
}  // namespace sortie
