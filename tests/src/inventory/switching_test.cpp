// Switching between real weapons: where stepping lands, what the switch sets, the take
// routine's release of the attack, and the next/previous input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/weapons/weapon_controller.h"
#include "tests/src/inventory/loadout_fixture.h"

namespace sortie {
namespace {

using test::Layout;

// Runs the inventory with authored weapons, from activation through stepping to the moment the
// held weapon may attack. Author fills the inspector entries and Activate turns them into carried
// weapons, so a new layout needs the character deactivated first. Tests that call FindWeapon
// directly can step at once, while those using input must first let the take finish. Held and the
// weapon's own flags show the outcome.
class Switching : public test::LoadoutTest {};

// Where a case starts depends on the layout: "HR" in slot 0 starts with R0 in hand, even with a
// rifle in slot 7. Two steps back then go from R0 to the bare hands and on to R7. Without an 'H'
// entry, a lone rifle steps to empty hands, which Held reports as "" and not "hands".
TEST_F(Switching, StepsThroughTheSlotsToTheRightWeapon) {
    struct Case {
        const char* what;
        Layout layout;
        std::vector<bool> steps;  // true forward, false back
        std::string held;
        int slot;
    } cases[] = {
        {"weapons in slots 0 and 2 start with slot 2", {"R", "", "R", "", "", "", "", ""}, {},
         "R2", 2},
        {"forward from slot 2 wraps to slot 0", {"R", "", "R", "", "", "", "", ""}, {true}, "R0",
         0},
        {"forward from the last weapon of slot 7 wraps to slot 0",
         {"R", "", "", "", "", "", "", "R"},
         {true},
         "R0",
         0},
        {"back from slot 0 wraps to slot 7", {"HR", "", "", "", "", "", "", "R"}, {false, false},
         "R7", 7},
        {"a grenade weapon without grenades is skipped", {"HR", "g", "R", "", "", "", "", ""},
         {true}, "R2", 2},
        {"one with grenades is not", {"HR", "G", "R", "", "", "", "", ""}, {true}, "G1", 1},
        {"a lone weapon steps to hands only", {"R", "", "", "", "", "", "", ""}, {true}, "", 0},
        {"and from hands only back to it", {"R", "", "", "", "", "", "", ""}, {true, true}, "R0",
         0},
        {"within a slot first", {"HRM", "R", "", "", "", "", "", ""}, {true}, "M0", 0},
        {"and back within it to the bare hands", {"HRM", "R", "", "", "", "", "", ""},
         {false}, "hands", 0},
    };
    for (const Case& k : cases) {
        character->SetActive(false);
        Author(k.layout);
        Activate();
        // No frames run between the steps, so the take animation plays no part here.
        for (bool plus : k.steps) inventory->FindWeapon(plus, false);
        EXPECT_EQ(Held(), k.held) << k.what;
        EXPECT_EQ(inventory->currentSlot, k.slot) << k.what;
        EXPECT_EQ(inventory->hasAnyWeapon, k.held != "" && k.held != "hands") << k.what;
        // Only the held weapon's object is active.
        for (const auto& slot : inventory->slots) {
            for (const auto& entry : slot.weaponSlotInGame) {
                if (const GameObject* w = entry.weapon.get()) {
                    // With "hands" or "" expected, no weapon's name matches, so every carried
                    // weapon must be inactive.
                    EXPECT_EQ(w->activeSelf(), w->name() == k.held) << k.what << ": " << w->name();
                }
            }
        }
        EXPECT_EQ(animator->GetBool("NoWeapons"), !inventory->hasAnyWeapon) << k.what;
    }
}

// The divider is replaced at each switch, not multiplied: B0 to M1 gives 1.1, not 1.32. The last
// step returns to B0 to show that 1.2 comes back after the hands had reset it to 1.
TEST_F(Switching, TheWeightOfTheHeldWeaponDividesTheSpeedUntilTheNextSwitch) {
    Author({"HB", "M", "R", "", "", "", "", ""});
    Activate();
    const std::pair<const char*, float> expected[] = {
        {"B0", 1.2f}, {"M1", 1.1f}, {"R2", 1}, {"hands", 1}, {"B0", 1.2f}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // The first row checks the weapon taken on activation, before any step.
        if (i > 0) inventory->FindWeapon(true, false);
        EXPECT_EQ(Held(), expected[i].first);
        EXPECT_FLOAT_EQ(c->speedDivider, expected[i].second) << expected[i].first;
    }
}

TEST_F(Switching, TheTakeEndsAfterItsClipAndTheAttackWaitsForTheIdleHands) {
    Author({"R", "", "", "", "", "", "", ""});
    Activate();
    WeaponController* w = inventory->HeldWeapon();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(inventory->hasWeaponTaken);
    EXPECT_FALSE(w->canAttack);
    Frames(45);  // 0.9 s of the 1-s take clip
    EXPECT_FALSE(inventory->hasWeaponTaken);
    // That makes 55 frames, or 1.1 s, just past the clip's end.
    Frames(10);
    EXPECT_TRUE(inventory->hasWeaponTaken);
    EXPECT_FALSE(w->canAttack) << "layer 1 still plays the take";

    // The fixture's layers define no transitions, so the test moves the layer to Idle itself.
    animator->Play("Idle", InventoryManager::kFirstPersonHandsLayer);
    Frames(2);
    EXPECT_TRUE(w->canAttack) << "layer 1 reached Idle";

    // A switch stops a running take: the weapon put away is not released afterwards.
    character->SetActive(false);
    Author({"RR", "", "", "", "", "", "", ""});
    Activate();
    WeaponController* first = inventory->HeldWeapon();
    ASSERT_NE(first, nullptr);
    inventory->FindWeapon(true, false);  // the second rifle of the slot
    ASSERT_NE(inventory->HeldWeapon(), first);
    animator->Play("Idle", InventoryManager::kFirstPersonHandsLayer);
    // 1.2 s outlasts the 1 s clip, so a take still running for the first rifle would have released
    // it by now.
    Frames(60);
    EXPECT_FALSE(first->canAttack);
    EXPECT_TRUE(inventory->HeldWeapon()->canAttack);
}

// The steps form a chain, each starting from the weapon the one before left, so their order
// matters. They alternate between R0 and M1 and end on R0.
TEST_F(Switching, TheKeysWheelAndGamepadStepOnceTheTakeHasEnded) {
    Author({"HR", "M", "B", "", "", "", "", ""});
    Activate();
    ASSERT_EQ(Held(), "R0");
    struct Step {
        const char* what;
        nlohmann::json input;
        std::string held;
    } steps[] = {
        {"E steps forward", {{"frame", 0}, {"tap", "E"}}, "M1"},
        {"Q steps back", {{"frame", 0}, {"tap", "Q"}}, "R0"},
        {"the wheel turned down steps forward", {{"frame", 0}, {"scroll", {0, -1}}}, "M1"},
        {"the wheel turned up steps back", {{"frame", 0}, {"scroll", {0, 1}}}, "R0"},
        {"the gamepad's right shoulder steps forward",
         {{"frame", 0}, {"tap", "JoystickButton5"}},
         "M1"},
        {"the left shoulder back", {{"frame", 0}, {"tap", "JoystickButton4"}}, "R0"},
    };
    for (const Step& s : steps) {
        Take();
        Script(nlohmann::json::array({s.input}));
        Frames(2);
        EXPECT_EQ(Held(), s.held) << s.what;
    }

    // Refused while the weapon is still being taken, and while it reloads.
    Script(nlohmann::json::array({{{"frame", 0}, {"tap", "E"}}}));
    // The last step put R0 in hand only two frames earlier, so its take is still running.
    Frames(2);
    EXPECT_EQ(Held(), "R0") << "still taking";
    // Lets the take finish, so that only the reload flag is left to refuse the step.
    Take();
    inventory->HeldWeapon()->isReloadEnabled = true;
    inventory->WeaponUp();
    EXPECT_EQ(Held(), "R0") << "reloading";
}

}  // namespace
}  // namespace sortie
