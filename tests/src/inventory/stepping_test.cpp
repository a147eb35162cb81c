// Stepping to the next or previous usable entry across the eight slots.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/src/inventory/inventory_fixture.h"

namespace sortie {
namespace {

// A slot's run-time entries as letters: 'H' the bare hands, 'x' an entry whose weapon is gone
// (never usable).
using Layout = std::array<const char*, InventoryManager::kSlots>;

// Checks where a step lands when the slots hold nothing but bare hands and dead entries, so no
// real weapon affects the result. The inventory is activated once, then Lay replaces its run-time
// entries and StandOn sets the position, so many layouts run on one activation. FindWeapon is
// called directly to test the search, while WeaponUp and WeaponDown go through the conditions that
// can refuse a step. Current reads the result back as a slot and entry pair.
class Stepping : public test::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        AuthorBareHands(0);
        Activate();
    }
    // Writes the run-time lists, not the authored ones, so it must follow activation. An 'x' entry
    // has neither fistAttack nor a weapon. The slots' currentWeaponInSlot values are left as they
    // were, so StandOn has to follow.
    void Lay(const Layout& layout) {
        for (size_t i = 0; i < layout.size(); ++i) {
            auto& entries = inventory->slots[i].weaponSlotInGame;
            entries.clear();
            for (const char* e = layout[i]; *e; ++e) {
                CharacterHelper::Weapon w;
                w.fistAttack = *e == 'H';
                entries.push_back(w);
            }
        }
    }
    // Sets only the two indices and applies no selection, so the animator and the weapon flags
    // still show the state before the step.
    void StandOn(int slot, int entry) {
        inventory->currentSlot = slot;
        inventory->slots[size_t(slot)].currentWeaponInSlot = entry;
    }
    std::pair<int, int> Current() const {
        return {inventory->currentSlot,
                inventory->slots[size_t(inventory->currentSlot)].currentWeaponInSlot};
    }
};

// Every case must end on an 'H' entry, because the loop expects bare hands after each step. For
// example, back from slot 2 passes the empty slots 1, 0 and 7 and lands on 6.
TEST_F(Stepping, WalksTheSlotsInOrderAndWrapsWithTheCurrentSlotLast) {
    struct Case {
        const char* what;
        Layout layout;
        std::pair<int, int> from;
        bool plus;
        std::pair<int, int> to;
    } cases[] = {
        {"slot 0 comes last", {"H", "", "", "H", "", "", "", ""}, {0, 0}, true, {3, 0}},
        {"alone, slot 0 is found again", {"H", "", "", "", "", "", "", ""}, {0, 0}, true, {0, 0}},
        {"forward wraps from 7 to 0", {"", "", "H", "", "", "", "H", ""}, {6, 0}, true, {2, 0}},
        {"back wraps from 0 to 7", {"", "", "H", "", "", "", "H", ""}, {2, 0}, false, {6, 0}},
        {"the next entry of the same slot",
         {"HH", "", "", "H", "", "", "", ""},
         {0, 0},
         true,
         {0, 1}},
        {"past the slot's last entry", {"HH", "", "", "H", "", "", "", ""}, {0, 1}, true, {3, 0}},
        {"back from a slot's first entry: its last, after all others",
         {"", "", "", "", "", "", "HHH", ""},
         {6, 0},
         false,
         {6, 2}},
        {"back into a slot: its last entry",
         {"", "HH", "", "H", "", "", "", ""},
         {3, 0},
         false,
         {1, 1}},
        {"entries whose weapon is gone are skipped",
         {"", "H", "", "", "x", "", "", ""},
         {1, 0},
         true,
         {1, 0}},
        {"and so is a gone entry within the slot",
         {"HxH", "", "", "", "", "", "", ""},
         {0, 0},
         true,
         {0, 2}},
    };
    for (const Case& k : cases) {
        Lay(k.layout);
        StandOn(k.from.first, k.from.second);
        // The previous case leaves this true, so it is cleared to prove that this step sets it.
        animator->SetBool("NoWeapons", false);
        inventory->FindWeapon(k.plus, false);
        EXPECT_EQ(Current(), k.to) << k.what;
        EXPECT_TRUE(inventory->BareHandsCurrent()) << k.what;
        EXPECT_TRUE(animator->GetBool("NoWeapons")) << k.what << ": hands only";
        EXPECT_FALSE(inventory->hideAllWeapons) << k.what << ": the selection was applied";
        EXPECT_FALSE(inventory->hasAnyWeapon) << k.what;
    }
}

TEST_F(Stepping, WithNothingUsableTheHandsAreEmpty) {
    Lay({"", "", "", "x", "", "", "", ""});
    StandOn(3, 0);
    animator->SetBool("NoWeapons", false);
    inventory->FindWeapon(true, false);
    // The position stays on the dead entry. The extra parentheses keep the comma in the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(Current(), (std::pair{3, 0}));
    EXPECT_FALSE(inventory->BareHandsCurrent());
    EXPECT_TRUE(animator->GetBool("NoWeapons"));
    EXPECT_FALSE(inventory->hideAllWeapons);
}

TEST_F(Stepping, TheNextAndPreviousInputIsRefusedWhilePausedAttackingOrAdjusting) {
    struct Case {
        const char* what;
        void (*set)(Controller&, Animator&);
        bool steps;
    } cases[] = {
        {"free", [](Controller&, Animator&) {}, true},
        {"paused", [](Controller& c, Animator&) { c.isPause = true; }, false},
        {"attacking", [](Controller&, Animator& a) { a.SetBool("Attack", true); }, false},
        {"adjustment scene", [](Controller& c, Animator&) { c.AdjustmentScene = true; }, false},
    };
    for (const Case& k : cases) {
        // The cases share one fixture, so a refusal set by the previous case would otherwise carry
        // over.
        c->isPause = c->AdjustmentScene = false;
        animator->SetBool("Attack", false);
        Lay({"H", "", "H", "", "", "H", "", ""});
        StandOn(2, 0);
        k.set(*c, *animator);
        inventory->WeaponUp();
        EXPECT_EQ(Current(), (k.steps ? std::pair{5, 0} : std::pair{2, 0})) << k.what;
        // The free case has just moved to slot 5, from where a step back would land on 2 instead
        // of 0.
        StandOn(2, 0);
        inventory->WeaponDown();
        EXPECT_EQ(Current(), (k.steps ? std::pair{0, 0} : std::pair{2, 0})) << k.what;
    }
}

}  // namespace
}  // namespace sortie
