/*
 * Checks the character's data in three states: freshly constructed, filled from JSON and copied
 * with its object. Defaults are read straight from new records and from a Controller in a dormant
 * world. The JSON test goes through the type registry, which has to be filled first, then creates
 * the component by name and reads fields into it, with problems collected in a LoadContext. The
 * compile-time checks pin enum numbers, since the JSON gives enums as plain integers.
 */
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "src/character/controller.h"
#include "src/character/inventory_records.h"
#include "src/character/register_character.h"

namespace sortie {
namespace {

using CharacterHelper::CameraType;

// Scene data stores these as numbers, for example "TypeOfCamera": 1 for first person, so
// reordering the enumerators would silently change what existing data means.
static_assert(int(CameraType::ThirdPerson) == 0 && int(CameraType::FirstPerson) == 1 &&
              int(CameraType::TopDown) == 2);
static_assert(int(CharacterHelper::MovementType::Realistic) == 0 &&
              int(CharacterHelper::MovementType::FastAndAccurate) == 1);
// Checking a few positions is enough to catch an enumerator inserted or removed before them.
static_assert(int(Controller::Direction::Stationary) == 4 &&
              int(Controller::Direction::ForwardLeft) == 5 &&
              int(Controller::Direction::BackwardRight) == 8);
static_assert(int(NexoHelper::Teams::Null) == 2 && int(NexoHelper::CanKillOthers::NoOne) == 2);

TEST(CharacterData, FreshRecordsHaveTheirDefaults) {
    CharacterHelper::Speeds s;
    EXPECT_EQ(s.NormForwardSpeed, 4);
    EXPECT_EQ(s.RunBackwardSpeed, 6);
    EXPECT_EQ(s.CrouchLateralSpeed, 1.5f);
    EXPECT_EQ(s.JumpSpeed, 50);
    EXPECT_EQ(s.JumpHeight, 2);

    CharacterHelper::CameraParameters c;
    EXPECT_EQ(c.tpXLimitMin, -40);
    EXPECT_EQ(c.fpXLimitMax, 80);
    EXPECT_EQ(c.tdXLimitMin, -30);
    EXPECT_TRUE(c.ActiveFP && c.ActiveTP && c.ActiveTD);
    EXPECT_FALSE(c.LockCamera);
    // Bob curves: flat at 0 over 0..1.
    ASSERT_EQ(c.FPWalkCurve.keys().size(), 2u);
    EXPECT_EQ(c.FPWalkCurve.EndTime(), 1);
    EXPECT_EQ(c.FPWalkCurve.Evaluate(0.5f), 0);

    CharacterHelper::CharacterOffset o;
    EXPECT_FLOAT_EQ(o.CharacterHeight, -0.55f);
    // The copy is made before the original changes, so the 12 can only arrive through Clone.
    CharacterHelper::CharacterOffset copy;
    o.yRotationOffset = 12;
    copy.Clone(o);
    EXPECT_EQ(copy.yRotationOffset, 12);

    CharacterHelper::InventorySlot slot;
    EXPECT_TRUE(slot.weaponSlotInGame.empty());
    CharacterHelper::Weapon w;
    EXPECT_FALSE(w.weapon);
    EXPECT_FALSE(w.fistAttack);
}

TEST(CharacterData, FreshControllerState) {
    World world{WorldConfig{.dormant = true}};  // a template: no set-up runs
    Controller* c = world.CreateObject("Character")->AddComponent<Controller>();
    EXPECT_EQ(c->MyTeam, NexoHelper::Teams::Red);
    EXPECT_EQ(c->CanKillOthers, NexoHelper::CanKillOthers::OnlyOpponents);
    EXPECT_EQ(c->MovementType, CharacterHelper::MovementType::FastAndAccurate);
    EXPECT_EQ(c->PlayerHealth, 100);
    EXPECT_EQ(c->defaultHeight, -1);
    EXPECT_EQ(c->headHeight, -1);
    EXPECT_EQ(c->speedDivider, 1);
    EXPECT_EQ(c->CrouchHeight, 0.5f);
    EXPECT_EQ(c->touchId, -1);
    EXPECT_EQ(c->SmoothIKSwitch, 1);
    EXPECT_TRUE(c->crouchTimeOut && c->firstTake && c->activeJump && c->activeCrouch);
    EXPECT_TRUE(c->SmoothCameraWhenMoving && c->CameraFollowCharacter && c->smoothWeapons);
    for (bool latch : c->hasAxisButtonPressed) EXPECT_FALSE(latch);
    // The list starts with one empty entry rather than none, so code that walks it must expect a
    // null.
    ASSERT_EQ(c->BloodHoles.size(), 1u);
    EXPECT_EQ(c->BloodHoles[0], nullptr);
    EXPECT_TRUE(c->BodyParts.empty());
    // Room for 11 parts is reserved up front although the list is still empty.
    EXPECT_GE(c->BodyParts.capacity(), 11u);
    EXPECT_EQ(c->MoveDirection, Controller::Direction::Forward);
}

TEST(CharacterData, ScenesSetConfiguredFieldsByName) {
    // The registry lookup below finds nothing until the types are registered.
    RegisterCharacterTypes();
    const TypeInfo* type = TypeRegistry::Global().Find("Controller");
    ASSERT_TRUE(type);
    World world;
    Component* c = type->create(*world.CreateObject("Character"));
    LoadContext ctx;
    ctx.file = "character.json";
    // Nested records may be partial: TPSpeed names two speeds, and the others keep their defaults.
    // Enums are given by number, so "MyTeam": 1 is read as Blue.
    type->read(*c, Json::parse(R"({
        "TPSpeed": {"NormForwardSpeed": 5, "RunForwardSpeed": 9},
        "TypeOfCamera": 1, "MyTeam": 1, "characterTag": 2, "speedDivider": 2,
        "CameraParameters": {"ActiveTP": false, "LockCamera": true},
        "CharacterOffset": {"CharacterHeight": -0.6}, "IdleNoise": 1.5})"),
               ctx);
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    // The cast is valid because the component was created by the type registered as "Controller".
    auto* controller = static_cast<Controller*>(c);
    EXPECT_EQ(controller->TPSpeed.NormForwardSpeed, 5);
    EXPECT_EQ(controller->TPSpeed.RunForwardSpeed, 9);
    EXPECT_EQ(controller->TPSpeed.NormBackwardSpeed, 3);  // absent: default kept
    EXPECT_EQ(controller->TypeOfCamera, CameraType::FirstPerson);
    EXPECT_EQ(controller->MyTeam, NexoHelper::Teams::Blue);
    EXPECT_EQ(controller->characterTag, 2);
    EXPECT_FALSE(controller->CameraParameters.ActiveTP);
    EXPECT_TRUE(controller->CameraParameters.LockCamera);
    EXPECT_FLOAT_EQ(controller->CharacterOffset.CharacterHeight, -0.6f);
    EXPECT_EQ(controller->IdleNoise, 1.5f);

    // Run-time state is not configuration: naming it is an error, not a silent write.
    LoadContext bad;
    type->read(*c, Json::parse(R"({"isSprint": true})"), bad);
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_NE(bad.errors[0].find("isSprint"), std::string::npos);
}

TEST(CharacterData, InstantiatingCopiesTheConfiguration) {
    RegisterCharacterTypes();
    World world;
    GameObject* original = world.CreateObject("Character");
    auto* c = original->AddComponent<Controller>();
    c->FPSpeed.RunLateralSpeed = 7;
    c->characterTag = 3;
    // The reference points at a child of the character itself, which makes it internal to the tree
    // being copied.
    c->DirectionObject = &world.CreateObject("Direction", &original->transform())->transform();
    GameObject* copy = world.Instantiate(*original);
    auto* cc = copy->GetComponent<Controller>();
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->FPSpeed.RunLateralSpeed, 7);
    EXPECT_EQ(cc->characterTag, 3);
    // A reference inside the tree points at the copy's own child.
    ASSERT_TRUE(cc->DirectionObject);
    // Comparing the parent tells the two outcomes apart: a pointer copied as it stands would still
    // lead to the original's child, whose parent is the original.
    EXPECT_EQ(cc->DirectionObject->parent(), &copy->transform());
}

}  // namespace
}  // namespace sortie
