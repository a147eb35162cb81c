// The proving ground with the game's modules: the character prefab walks on the floor under
// scripted input, framed by its camera rig, and the view key changes the view.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "src/character/body_part_collider.h"
#include "src/character/surface.h"
#include "src/inventory/inventory_manager.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

constexpr float kDt = test::kFrameTime;

class ProvingGround : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
    }
};

TEST_F(ProvingGround, HoldingWWalksTheCharacterForwardOnTheFloor) {
    LogCapture log;
    Frames(132);  // past the 2-s height measurement
    ASSERT_NE(character->defaultHeight, -1) << "the hips found the floor";
    EXPECT_TRUE(character->WeaponManager.As<InventoryManager>()) << "the inventory is bound";
    EXPECT_TRUE(character->UIManager) << "the game manager's UI";
    EXPECT_EQ(character->CanKillOthers, NexoHelper::CanKillOthers::Everyone) << "single-player";
    const Vec3 start = Position();
    EXPECT_NEAR(start.y, 0, 0.1f) << "the capsule stands on the floor";
    const Vec3 forward = character->transform().forward();

    Script({{{"frame", 0}, {"press", "W"}}});
    float lowest = start.y, highest = start.y;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        lowest = std::min(lowest, Position().y);
        highest = std::max(highest, Position().y);
    }
    const Vec3 moved = Position() - start;
    EXPECT_GT(glm::dot(moved, forward), 1.5f) << "two seconds of walking";
    EXPECT_LT(std::abs(glm::dot(moved, character->transform().right())), 0.5f);
    EXPECT_NEAR(lowest, start.y, 0.05f) << "never sinks into the floor";
    EXPECT_NEAR(highest, start.y, 0.05f) << "never lifts off";
    EXPECT_TRUE(character->CanMove);
    EXPECT_GT(character->anim->GetFloat("Vertical"), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0)
        << (log.messages().empty() ? "" : log.messages()[0].text);
}

// Walking plays the footstep sounds of the surface under the character.
TEST_F(ProvingGround, FootstepsComeFromTheSurfaceUnderfoot) {
    Frames(132);
    Script({{{"frame", 0}, {"press", "W"}}});
    Frames(90);
    ASSERT_TRUE(character->FeetAudioSource);
    const auto& clip = character->FeetAudioSource->clip;
    ASSERT_TRUE(clip) << "a step event played a sound";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Position() + Vec3(0, 0.5f, 0), vec3::down, hit, 5));
    const Surface* surface = hit.collider->GetComponent<Surface>();
    ASSERT_NE(surface, nullptr) << hit.collider->gameObject().name();
    ASSERT_TRUE(surface->Material);
    const std::string kind =
        std::filesystem::path(surface->Material->assetPath).stem().string();  // "concrete"
    EXPECT_EQ(clip->assetPath.rfind("sounds/footsteps/" + kind + "_", 0), 0u) << clip->assetPath;
}

TEST_F(ProvingGround, TheThirdPersonCameraFramesTheCharacterFromBehind) {
    Frames(132);
    Script({{{"frame", 0}, {"press", "W"}}});
    Frames(60);
    ASSERT_TRUE(rig->Camera);
    const Transform& cam = rig->Camera->transform();
    const Vec3 head = character->BodyObjects.Head->position();
    const Vec3 toHead = head - cam.position();
    EXPECT_GT(glm::dot(mathx::Normalized(toHead), cam.forward()), 0.9f) << "the head is in view";
    EXPECT_GT(glm::dot(toHead, character->transform().forward()), 1.0f) << "behind the character";
    EXPECT_GT(glm::length(toHead), 1.5f);
    EXPECT_LT(glm::length(toHead), 6.0f);
}

// Walking straight ahead in third person, the character turns toward where the camera looks:
// the mouse steers the walk.
TEST_F(ProvingGround, WalkingAheadTheMouseSteersTheCharacter) {
    Frames(132);
    const float startYaw = character->transform().eulerAngles().y;
    Script({{{"frame", 0}, {"press", "W"}},
            {{"frame", 30}, {"axis", "Mouse X"}, {"value", 0.6}},
            {{"frame", 60}, {"axis", "Mouse X"}, {"value", 0}}});
    Frames(150);
    ASSERT_TRUE(character->anim->GetCurrentAnimatorStateInfo(0).IsName("Walk_Forward"));
    const float cameraYaw = rig->transform().eulerAngles().y;
    const float yaw = character->transform().eulerAngles().y;
    EXPECT_GT(std::abs(mathx::DeltaAngle(startYaw, yaw)), 20.0f) << "the character turned";
    EXPECT_LT(std::abs(mathx::DeltaAngle(yaw, cameraYaw)), 10.0f) << "toward the camera's yaw";
}

TEST_F(ProvingGround, TheViewKeyEntersFirstPersonAndThenTopDown) {
    Frames(90);  // more than a second after activation
    ASSERT_EQ(character->TypeOfCamera, CharacterHelper::CameraType::ThirdPerson);
    Script({{{"frame", 0}, {"tap", "V"}}, {{"frame", 80}, {"tap", "V"}}});
    Frames(1);
    EXPECT_EQ(character->TypeOfCamera, CharacterHelper::CameraType::FirstPerson);
    EXPECT_TRUE(character->anim->GetBool("FPS"));
    Frames(80);
    EXPECT_EQ(character->TypeOfCamera, CharacterHelper::CameraType::TopDown);
    EXPECT_TRUE(character->anim->GetBool("TDS"));
}

// The eleven damage bones carry a collider and a kinematic body that sit on the limb (between
// the bone and the next one), ride on the "Character" layer out of the game's rays, and never
// push the character's own capsule.
TEST_F(ProvingGround, BodyPartsCarryCollidersOnTheirLimbs) {
    character->headMultiplier = 4;
    character->bodyMultiplier = 3;
    character->legsMultiplier = 2;
    character->handsMultiplier = 1.5f;
    Frames(10);
    ASSERT_EQ(character->BodyParts.size(), 11u);
    const int characterLayer = Layers::NameToLayer("Character");
    // The head's mesh stays on "Head" (the first-person view leaves it out), the rest of the
    // character goes on "Character".
    Transform* headMesh = character->transform().Find("Humanoid/Head Mesh");
    ASSERT_NE(headMesh, nullptr);
    EXPECT_EQ(headMesh->gameObject().layer(), Layers::NameToLayer("Head"));
    using P = BodyPartCollider::BodyPart;
    const std::pair<P, float> expected[11] = {{P::Body, 3},     {P::Body, 3},     {P::Head, 4},
                                              {P::Legs, 2},     {P::Legs, 2},     {P::Legs, 2},
                                              {P::Legs, 2},     {P::Hands, 1.5f}, {P::Hands, 1.5f},
                                              {P::Hands, 1.5f}, {P::Hands, 1.5f}};
    for (int i = 0; i < 11; ++i) {
        const auto& part = character->BodyParts[i];
        ASSERT_TRUE(part);
        const GameObject& bone = part->gameObject();
        SCOPED_TRACE(bone.name());
        const auto* record = bone.GetComponent<BodyPartCollider>();
        ASSERT_NE(record, nullptr) << "given its damage record before the first frame";
        EXPECT_EQ(record->Controller.get(), character);
        EXPECT_EQ(record->bodyPart, expected[i].first);
        EXPECT_EQ(record->damageMultiplier, expected[i].second);
        EXPECT_EQ(record->checkColliders, i == 0) << "bone 0 is the sensor";
        const Collider* collider = bone.GetComponent<Collider>();
        const Rigidbody* body = bone.GetComponent<Rigidbody>();
        ASSERT_NE(collider, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        EXPECT_EQ(bone.layer(), characterLayer);
        // The limb runs from the bone to its first child (the head: upward from the neck joint).
        const Vec3 from = part->position();
        const Vec3 to =
            part->childCount() > 0 ? part->GetChild(0)->position() : from + Vec3(0, 0.2f, 0);
        const Vec3 centre = collider->bounds().center;
        const Vec3 limb = to - from;
        const float t = mathx::Clamp(glm::dot(centre - from, limb) / glm::dot(limb, limb), 0, 1);
        EXPECT_LT(glm::length(from + limb * t - centre), 0.12f) << "the collider sits on the limb";
    }
    const Vec3 start = Position();
    Frames(122);
    Script({{{"frame", 0}, {"press", "W"}}});
    Frames(120);
    EXPECT_GT(glm::distance(Position(), start), 1.5f) << "the own limbs do not hold it back";
}

// W held for 4 s from `at`, facing +Z, after the 2-s height measurement; the end position.
Vec3 WalkFrom(World& world, Controller& character, Vec3 at) {
    character.transform().SetPosition(at);
    for (int i = 0; i < 132; ++i) world.Frame(kDt);
    world.System<InputSystem>().SetScript(std::make_shared<InputScript>(
        InputScript::Parse({{"frames", {{{"frame", 0}, {"press", "W"}}}}})));
    for (int i = 0; i < 240; ++i) world.Frame(kDt);
    return character.transform().position();
}

TEST_F(ProvingGround, TheWalkableRampCarriesTheCharacterUp) {
    const Vec3 end = WalkFrom(world, *character, {3.2f, 0, 3});
    EXPECT_GT(end.y, 0.8f);
    EXPECT_GT(end.z, 7.0f);
}

// Root motion goes through the capsule mover: up the stairs onto the ledge, off its far end,
// through the air and down onto the floor.
TEST_F(ProvingGround, TheStairsLeadToTheLedgeAndTheCharacterFallsOffItsEnd) {
    character->transform().SetPosition({-3, 0, 4});
    Frames(132);
    Script({{{"frame", 0}, {"press", "W"}}});
    float highest = 0;
    bool fell = false;
    for (int i = 0; i < 420; ++i) {
        Frames(1);
        highest = std::max(highest, Position().y);
        fell = fell || !character->anim->GetBool("OnFloorForward");
    }
    EXPECT_NEAR(highest, 1.5f, 0.1f) << "on top of the ledge";
    EXPECT_TRUE(fell) << "the floor ahead fell away at the ledge's end";
    EXPECT_GT(character->anim->GetFloat("FallingHeight"), 2.0f);
    EXPECT_GT(Position().z, 11.0f);
    EXPECT_NEAR(Position().y, 0, 0.1f) << "landed on the floor";
    EXPECT_TRUE(character->anim->GetBool("OnFloorForward"));
}

TEST_F(ProvingGround, TheSteepRampStopsTheCharacterBeforeIt) {
    const Vec3 end = WalkFrom(world, *character, {7.5f, 0, 4});
    EXPECT_TRUE(character->isObstacle);
    EXPECT_NEAR(end.y, 0, 0.05f);
    EXPECT_LT(end.z, 5.8f) << "the ramp's foot";
}

TEST_F(ProvingGround, TheLowPassageStopsAStandingCharacter) {
    const Vec3 end = WalkFrom(world, *character, {-10, 0, 4});
    EXPECT_LT(end.z, 6.0f) << "the passage's mouth";
    EXPECT_NEAR(end.y, 0, 0.05f);
}

}  // namespace
}  // namespace sortie
