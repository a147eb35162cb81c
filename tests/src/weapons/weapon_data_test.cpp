// The weapon's records: reading a weapon file, the faults of a configuration, the preset
// choice, placement in the hand and preset copies.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_reader.h"
#include "src/weapons/register_weapons.h"
#include "src/weapons/weapon_placement.h"
#include "src/weapons/weapon_validation.h"
#include "tests/src/weapons/weapon_fixture.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;
using CameraType = CharacterHelper::CameraType;

// Each test gets a fresh world holding one object, "Test Rifle", with the fixture's sound rifle on
// it. A test then changes the data through `w` and calls the function under test directly.
class WeaponData : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs again before each test in the same process, so registration has to tolerate being
        // repeated.
        RegisterWeaponsTypes();
        world.MakeCurrent();
        GameObject* go = world.CreateObject("Test Rifle");
        go->SetActive(false);  // nothing runs: only the data is looked at
        w = go->AddComponent<WeaponController>();
        test::ConfigureRifle(*w);
    }
    World world;
    // Set by SetUp and owned by its object in `world`, so nothing here deletes it.
    WeaponController* w = nullptr;
};

TEST_F(WeaponData, WeaponFileReadsAttacksPresetsAndParts) {
    const char* text = R"({"objects": [{"name": "Carbine", "children": [{"name": "Muzzle"}],
      "components": [{"type": "WeaponController", "Weight": 2, "isShotgun": true,
        "Attacks": [{"AttackType": 0, "maxAmmo": 8,
                     "BulletsSettings": [{"RateOfShoot": 0.8}, {"Active": false}],
                     "AttackSpawnPoint": {"ref": "Carbine/Muzzle", "component": "Transform"}},
                    {"AttackType": 2, "FlySpeed": 35}],
        "IkSlots": [{"currentTag": 1, "fpsSettingsSlot": 1}],
        "WeaponInfos": [{}, {"WeaponPosition": [0.1, 0, 0]}]}]}]})";
    LogCapture log;
    SceneLoadResult r = SceneReader::ReadText(world, text, "carbine.json");
    // Stops the test before `roots[0]` is used. The inner check keeps the message from indexing an
    // empty error list.
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    auto* c = r.roots[0]->GetComponent<WeaponController>();
    ASSERT_NE(c, nullptr);
    // Enums are stored in the file as plain numbers: Weight 2 must come out as Heavy, and
    // AttackType 2 further down as GrenadeLauncher.
    EXPECT_EQ(c->Weight, WeaponsHelper::WeaponWeight::Heavy);
    EXPECT_TRUE(c->isShotgun);
    ASSERT_EQ(c->Attacks.size(), 2u);
    EXPECT_FLOAT_EQ(c->Attacks[0].BulletsSettings[0].RateOfShoot, 0.8f);
    EXPECT_FALSE(c->Attacks[0].BulletsSettings[1].Active);
    // The path in "ref" starts at the root object's own name. The comparison is by address, so the
    // reference has to lead to the very child this load created.
    EXPECT_EQ(c->Attacks[0].AttackSpawnPoint.get(), r.roots[0]->transform().Find("Muzzle"));
    EXPECT_EQ(c->Attacks[1].AttackType, TypeOfAttack::GrenadeLauncher);
    EXPECT_FLOAT_EQ(c->Attacks[1].FlySpeed, 35);
    EXPECT_FLOAT_EQ(c->Attacks[1].maxAmmo, 12) << "absent fields keep the record's defaults";
    EXPECT_EQ(c->IkSlots[0].fpsSettingsSlot, 1);
    // The first preset in the file is an empty object, yet it still takes a place in the list, so
    // the moved one is at index 1.
    EXPECT_FLOAT_EQ(c->WeaponInfos[1].WeaponPosition.x, 0.1f);
}

TEST_F(WeaponData, UnknownFieldInAnAttackIsAnErrorNamingIt) {
    const char* text = R"({"objects": [{"name": "Carbine", "components": [
        {"type": "WeaponController", "Attacks": [{"RateOfFire": 2}]}]}]})";
    LogCapture log;
    SceneLoadResult r = SceneReader::ReadText(world, text, "carbine.json");
    // Exactly one error is wanted, so a bad field must not set off follow-up errors. The assertion
    // also guards the two uses of `errors[0]` below.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("RateOfFire"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find("Carbine"), std::string::npos) << r.errors[0];
}

TEST_F(WeaponData, TheFixtureRifleHasNoFaults) {
    EXPECT_TRUE(WeaponConfigurationFaults(*w).empty());
}

// Each broken configuration is reported with the field it concerns.
TEST_F(WeaponData, FaultsNameTheField) {
    struct Case {
        // The text the fault must begin with: a field path, in some cases followed by the first
        // words of the complaint.
        const char* field;
        std::function<void(WeaponController&)> breakIt;
    };
    // Each entry damages one aspect of a sound rifle. The NAN rate is there because NaN compares
    // false with everything, so a plain "not above 0" test written as `<= 0` would let it pass.
    // The rifle has one attack and one preset, so currentAttack 1 and tpsSettingsSlot 3 both point
    // past the end.
    const Case cases[] = {
        {"Attacks is empty", [](auto& c) { c.Attacks.clear(); }},
        {"Attacks[0].AttackSpawnPoint", [](auto& c) { c.Attacks[0].AttackSpawnPoint.reset(); }},
        {"Attacks[0].BulletsSettings[1].RateOfShoot",
         [](auto& c) { c.Attacks[0].BulletsSettings[1].RateOfShoot = 0; }},
        {"Attacks[0].BulletsSettings[0].RateOfShoot",
         [](auto& c) { c.Attacks[0].BulletsSettings[0].RateOfShoot = NAN; }},
        {"Attacks[0].maxAmmo", [](auto& c) { c.Attacks[0].maxAmmo = 0; }},
        {"Attacks[0].BulletsSettings has no active",
         [](auto& c) { c.Attacks[0].BulletsSettings[0].Active = c.Attacks[0].BulletsSettings[1].Active = false; }},
        {"Attacks[0].BulletsSettings needs two", [](auto& c) { c.Attacks[0].BulletsSettings.resize(1); }},
        {"Attacks[0].WeaponAttacks[0]", [](auto& c) { c.Attacks[0].WeaponAttacks[0].reset(); }},
        {"Attacks[0].WeaponReload", [](auto& c) { c.Attacks[0].WeaponReload.reset(); }},
        {"Attacks[0].AttackType", [](auto& c) { c.Attacks[0].AttackType = TypeOfAttack(9); }},
        {"Attacks[0].RateOfAttack",
         [](auto& c) {
             // The rifle starts as a Bullets attack, so the type is changed before its
             // RateOfAttack is zeroed. Only the rate may be reported, which means the switch to
             // Grenade must bring no fault of its own.
             c.Attacks[0].AttackType = TypeOfAttack::Grenade;
             c.Attacks[0].RateOfAttack = 0;
         }},
        {"Attacks[0].Barrel", [](auto& c) { c.Attacks[0].AttackType = TypeOfAttack::Minigun; }},
        {"WeaponInfos is empty", [](auto& c) { c.WeaponInfos.clear(); }},
        {"IkSlots[0].tpsSettingsSlot", [](auto& c) { c.IkSlots[0].tpsSettingsSlot = 3; }},
        {"IkSlots is empty", [](auto& c) { c.IkSlots.clear(); }},
        {"characterAnimations.TakeWeapon",
         [](auto& c) { c.characterAnimations.TakeWeapon.reset(); }},
        {"currentAttack", [](auto& c) { c.currentAttack = 1; }},
    };
    for (const Case& k : cases) {
        // A new weapon for each case keeps one case's damage out of the next.
        WeaponController& broken = *world.CreateObject("Broken")->AddComponent<WeaponController>();
        test::ConfigureRifle(broken);
        k.breakIt(broken);
        const auto faults = WeaponConfigurationFaults(broken);
        // One break must give one fault. A second, consequential fault fails the case just as
        // silence does, and the message then shows the first fault found.
        ASSERT_EQ(faults.size(), 1u) << k.field << (faults.empty() ? "" : ": " + faults[0]);
        // `rfind` with position 0 can match only at the very start, so this is a "begins with"
        // test. A field named later in the message gives npos and fails.
        EXPECT_EQ(faults[0].rfind(k.field, 0), 0u) << faults[0];
    }
}

TEST_F(WeaponData, AMeleeAttackNeedsNoMuzzleNorReloadClip) {
    // For the Bullets rifle, clearing either the muzzle or the reload clip is a fault, as the
    // table above shows. With the type set to Melee, the same two resets must pass.
    w->Attacks[0].AttackType = TypeOfAttack::Melee;
    w->Attacks[0].AttackSpawnPoint.reset();
    w->Attacks[0].WeaponReload.reset();
    w->Attacks[0].WeaponAttacksFullBody = {test::WeaponClip("Full Body Strike")};
    EXPECT_TRUE(WeaponConfigurationFaults(*w).empty());
}

TEST_F(WeaponData, ValidationLogsNamingTheWeaponAndDisablesIt) {
    w->Attacks[0].maxAmmo = 0;
    // The capture has to exist before ValidateWeapon runs, or the error would be logged with
    // nobody listening.
    LogCapture log;
    EXPECT_FALSE(ValidateWeapon(*w));
    EXPECT_FALSE(w->enabled());
    EXPECT_FALSE(w->configurationValid());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("\"Test Rifle\": Attacks[0].maxAmmo must be above 0, is 0"))
        << log.messages()[0].text;
}

TEST_F(WeaponData, PresetChoiceByCharacterTagAndView) {
    // The first three numbers of a slot are its presets for first-person, third-person and
    // top-down view, and the fourth is the character tag. Tag 7 in top-down view therefore gives
    // 5. Tag 2 matches neither slot, so slot 0 is used and third-person view gives 1.
    w->IkSlots = {{0, 1, 2, 0}, {3, 4, 5, 7}};
    struct Case {
        int tag;
        CameraType view;
        int expected;
    } cases[] = {
        {7, CameraType::FirstPerson, 3}, {7, CameraType::ThirdPerson, 4},
        {7, CameraType::TopDown, 5},     {2, CameraType::ThirdPerson, 1},  // no slot: slot 0
        {0, CameraType::TopDown, 2},
    };
    for (const Case& k : cases) {
        // No slot holds -1, so a call that leaves the index untouched fails the case.
        int index = -1;
        WeaponsHelper::SetHandsSettingsSlot(index, k.tag, k.view, *w);
        EXPECT_EQ(index, k.expected) << "tag " << k.tag << " view " << int(k.view);
    }
    // This overload takes a bool for the view: true picks the first-person preset, 3 for tag 7,
    // and false the third-person one, 4. Unlike the form above it does not fall back to slot 0.
    // The 9 appears in no slot, so a fallback would show.
    int index = 9;
    WeaponsHelper::SetHandsSettingsSlot(index, 2, *w, true);
    EXPECT_EQ(index, 9) << "the first/third-person form leaves the index without a slot";
    WeaponsHelper::SetHandsSettingsSlot(index, 7, *w, true);
    EXPECT_EQ(index, 3);
    WeaponsHelper::SetHandsSettingsSlot(index, 7, *w, false);
    EXPECT_EQ(index, 4);
}

TEST_F(WeaponData, PlaceWeaponKeepsTheScaleOfAZeroSize) {
    Transform& t = w->transform();
    // A scale other than 1 makes both outcomes visible. `WeaponSize` is left at its default for
    // the first placement, which must keep the 2.
    t.SetLocalScale({2, 2, 2});
    WeaponsHelper::WeaponInfo info;
    info.WeaponPosition = {0.1f, 0.2f, 0.3f};
    info.WeaponRotation = {0, 90, 0};
    WeaponsHelper::PlaceWeapon(info, t);
    EXPECT_EQ(t.localScale(), Vec3(2));
    EXPECT_NEAR(t.localPosition().z, 0.3f, 1e-6f);
    EXPECT_NEAR(t.localEulerAngles().y, 90, 1e-3f);
    // A size that is set replaces the scale outright. If it were multiplied in, the old scale of 2
    // would give (2, 2, 3).
    info.WeaponSize = {1, 1, 1.5f};
    WeaponsHelper::PlaceWeapon(info, t);
    EXPECT_EQ(t.localScale(), Vec3(1, 1, 1.5f));
}

TEST(WeaponInfo, CopiesAreIndependentAndStateCopiesMoveOnlyTheirState) {
    WeaponsHelper::WeaponInfo source;
    source.RightHandPosition = {1, 2, 3};
    source.LeftAimRotation = {0, 0, 45};
    source.disableIkInNormalState = true;
    source.WeaponPosition = {0, 0, 0.2f};
    WeaponsHelper::WeaponInfo copy;
    copy.Clone(source);
    // Changes the copy after cloning. The source must still read (1, 2, 3), so the two records
    // share no storage.
    copy.RightHandPosition.x = 9;
    EXPECT_EQ(source.RightHandPosition, Vec3(1, 2, 3));
    EXPECT_EQ(copy.LeftAimRotation, Vec3(0, 0, 45));

    WeaponsHelper::WeaponInfo aim;
    // The method's name gives the state written to and the string gives the state read from. The
    // source's normal right hand (1, 2, 3) lands in `RightAimPosition`, while the target's own
    // normal hand stays zero.
    aim.CloneToAim(source, "Norm");
    EXPECT_EQ(aim.RightAimPosition, Vec3(1, 2, 3)) << "normal hands into the aim state";
    EXPECT_EQ(aim.RightHandPosition, Vec3(0));
    EXPECT_FALSE(aim.disableIkInNormalState) << "only Norm into Norm copies the flag";
    EXPECT_EQ(aim.WeaponPosition, Vec3(0, 0, 0.2f));

    WeaponsHelper::WeaponInfo norm;
    norm.CloneToNorm(source, "Norm");
    EXPECT_TRUE(norm.disableIkInNormalState);
    WeaponsHelper::WeaponInfo other;
    other.CloneToWall(source, "Sideways");
    EXPECT_FALSE(other.HasWall()) << "an unknown state copies the placement only";
    EXPECT_EQ(other.WeaponPosition, Vec3(0, 0, 0.2f));
}

}  // namespace
}  // namespace sortie
