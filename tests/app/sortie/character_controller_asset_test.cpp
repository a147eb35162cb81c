// The character's animator controller carries what the weapons and the inventory drive by
// name: the hands layers' states, the whole-body weapon states, the parameters and the clip
// placeholders that a held weapon fills.
#include <gtest/gtest.h>

#include "engine/anim/controller.h"
#include "engine/scene/asset_database.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

// Loads the character's animator controller through the global asset database, after the game's
// set-up, and looks up by name the states, parameters and slots in its graph. No world or
// character is created, so a renamed or dropped entry shows up here as a named failure. The Find
// calls give an index, negative when the name is absent, which is why the tests compare with 0.
std::shared_ptr<AnimatorController> characterController() {
    test::GameSetUp();
    return AssetDatabase::Global().Load<AnimatorController>("controllers/character.json");
}

TEST(CharacterControllerAsset, HandsLayersHaveTheWeaponStatesWithTheIkPass) {
    auto controller = characterController();
    ASSERT_NE(controller, nullptr);
    const AnimatorControllerGraph& g = *controller->graph;
    // Must be an ASSERT: the loop below indexes layers 1 to 3 directly.
    ASSERT_EQ(g.layers.size(), 4u);
    for (int layer = 1; layer <= 3; ++layer) {
        const AnimatorLayer& l = g.layers[size_t(layer)];
        EXPECT_TRUE(l.ikPass) << l.name;
        // Compares the whole list, so a second mask entry fails as well as a missing one.
        EXPECT_EQ(l.mask, std::vector<std::string>{"Spine"}) << l.name << ": upper body only";
        for (const char* state : {"Idle", "Walk", "Run", "Take Weapon", "Attack", "Reload"})
            EXPECT_GE(l.FindState(state), 0) << l.name << " lacks " << state;
        EXPECT_EQ(l.states[size_t(l.defaultState)].name, "Idle") << l.name;
    }
    // Layer 0 is held to the IK pass too, but carries the whole-body attacks in place of the
    // hands' states.
    EXPECT_TRUE(g.layers[0].ikPass);
    for (const char* state : {"Melee", "Crouch Melee", "Grenade_Throw"})
        EXPECT_GE(g.layers[0].FindState(state), 0) << state;
}

TEST(CharacterControllerAsset, DeclaresTheWeaponParametersAndPlaceholders) {
    auto controller = characterController();
    ASSERT_NE(controller, nullptr);
    const AnimatorControllerGraph& g = *controller->graph;
    for (const char* bool_ : {"Attack", "Pause", "HasWeaponTaken", "CanWalkWithWeapon", "Reload",
                              "MeleeAttack", "LaunchGrenade", "Aim", "TakeWeapon", "NoWeapons"}) {
        const int p = g.FindParameter(bool_);
        // Stops before the index is used: a negative one cast to size_t would read far outside the
        // parameters.
        ASSERT_GE(p, 0) << bool_;
        EXPECT_EQ(g.parameters[size_t(p)].type, AnimatorParameterType::Bool) << bool_;
    }
    for (const char* float_ : {"CameraAngle", "RightFoot", "LeftFoot"}) {
        const int p = g.FindParameter(float_);
        ASSERT_GE(p, 0) << float_;
        EXPECT_EQ(g.parameters[size_t(p)].type, AnimatorParameterType::Float) << float_;
    }
    // Only the presence of the placeholders is checked, not the clips in them.
    for (const char* slot : {"_WeaponIdle", "_WeaponWalk", "_WeaponRun", "_TakeWeapon",
                             "_WeaponAttack", "_WeaponReload", "_GrenadeFullBody",
                             "_GrenadeCrouchFullBody", "_FullbodyMeleeAttack",
                             "_FullbodyCrouchMeleeAttack"})
        EXPECT_GE(g.FindSlot(slot), 0) << slot;
}

}  // namespace
}  // namespace sortie
