// The inventory wheel: when it opens, what closing it applies, and what it shows.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "src/inventory/wheel_display.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/inventory/wheel_fixture.h"

namespace sortie {
namespace {

using CharacterHelper::Kit;

// Drives the inventory wheel through the calls a player's input would lead to: open, pick slots or
// flip values, then close. Picks made while the wheel is open are applied when it closes, at once
// or after an aim is lowered or a reload has ended, so the tests check the held weapon after
// closing and again after some frames. What the wheel shows is read from the fixture's UI objects.
// The last test needs no fixture and checks the mapping from stick direction to slot.
class Wheel : public test::WheelTest {
protected:
    // What the hands IK pass and the take's transitions would give once the take is over, and
    // a view entered long ago.
    void Settle() {
        Take();
        animator->SetBool("HasWeaponTaken", true);
        animator->Play("Idle", 1);
        animator->Play("Idle", 2);
        Frames(1);
        c->changeCameraTypeTimeout = 1;
    }
    bool Open() const { return inventory->WheelOpen(); }
    bool CameraPaused() const { return rig->cameraPause; }
};

TEST_F(Wheel, OpensUnlessTheHeldWeaponIsBusyAndPausesTheCameraWhileOpen) {
    // Each row puts the character into one state just before the wheel is asked to open, and the
    // camera's pause must agree with whether it did.
    struct Case {
        const char* what;
        void (*make)(Wheel&);
        bool opens;
    } cases[] = {
        {"a rifle at rest", [](Wheel&) {}, true},
        {"while reloading", [](Wheel& t) {
             t.inventory->HeldWeapon()->Attacks[0].curAmmo = 10;
             t.inventory->HeldWeapon()->Reload();
         }, false},
        {"while the rifle is being taken", [](Wheel& t) { t.inventory->hasWeaponTaken = false; },
         false},
        {"while paused", [](Wheel& t) { t.c->isPause = true; }, false},
        {"in the adjustment scene", [](Wheel& t) { t.c->AdjustmentScene = true; }, false},
    };
    for (const Case& k : cases) {
        // The pause and adjustment flags sit on the character and outlive a row. Without the
        // reset, the adjustment row would still be paused from the row before and would stay
        // closed for the wrong reason.
        character->SetActive(false);
        c->isPause = false;
        c->AdjustmentScene = false;
        Author({"R", "", "R", "", "", "", "", ""});
        Activate();
        Take();
        ASSERT_FALSE(Open()) << k.what << ": the wheel starts closed";
        k.make(*this);
        inventory->ActivateInventory();
        EXPECT_EQ(Open(), k.opens) << k.what;
        EXPECT_EQ(CameraPaused(), k.opens) << k.what;
        // Also called in the rows where the wheel never opened; closing it then must leave both
        // flags false.
        inventory->DeactivateInventory();
        EXPECT_FALSE(Open()) << k.what;
        EXPECT_FALSE(CameraPaused()) << k.what;
    }
}

TEST_F(Wheel, ClosingAppliesTheChoiceAndAnEmptyGrenadeRevertsToTheHeldWeapon) {
    struct Case {
        const char* what;
        // Slots picked in this order during one opening. In {4, 1} the empty grenade weapon in
        // slot 1 cancels the earlier pick of the bare hands too, so slot 2 stays; in {1, 0} the
        // later pick of slot 0 replaces the revert.
        std::vector<int> picks;
        std::string held;
        int slot;
    } cases[] = {
        {"another slot's weapon", {0}, "R0", 0},
        {"the held weapon's own slot switches nothing", {2}, "R2", 2},
        {"an empty slot is ignored", {3}, "R2", 2},
        {"the bare hands", {4}, "hands", 4},
        {"a grenade weapon without grenades reverts", {1}, "R2", 2},
        {"and takes back an earlier pick of this opening", {4, 1}, "R2", 2},
        {"a later pick counts", {1, 0}, "R0", 0},
    };
    for (const Case& k : cases) {
        character->SetActive(false);
        Author({"R", "g", "R", "", "H", "", "", ""});
        Activate();
        Take();
        ASSERT_EQ(Held(), "R2") << "the next weapon after slot 0's first";
        // Kept to compare by address: the name alone could not tell a weapon that stayed in hand
        // from one taken again.
        WeaponController* before = inventory->HeldWeapon();
        inventory->ActivateInventory();
        ASSERT_TRUE(Open()) << k.what;
        for (int slot : k.picks) inventory->SelectWeaponInInventory(slot);
        inventory->DeactivateInventory();
        EXPECT_EQ(Held(), k.held) << k.what;
        EXPECT_EQ(inventory->currentSlot, k.slot) << k.what;
        // Goes through all eight slots, so a highlight left behind on an earlier pick fails as
        // well as a missing one.
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ(Highlighted(slot), slot == k.slot) << k.what << ": slot " << slot;
        if (k.held == "R2") {
            EXPECT_EQ(inventory->HeldWeapon(), before) << k.what << ": not taken again";
        }
    }
}

TEST_F(Wheel, ClosingWhileAimingLowersAtOnceAndSwitchesHalfASecondLater) {
    Author({"R", "", "R", "", "", "", "", ""});
    Activate();
    // Settle() rather than Take(), as the aim below starts from the animator state and view timer
    // reached well after a take.
    Settle();
    WeaponController* rifle = inventory->HeldWeapon();
    rifle->Aim(false, false, false);
    ASSERT_TRUE(rifle->isAimEnabled);
    // The aim has to last 1.2 s by itself, so that its end further down can be put down to closing
    // the wheel.
    Frames(60);
    ASSERT_TRUE(rifle->isAimEnabled);

    inventory->ActivateInventory();
    inventory->SelectWeaponInInventory(0);
    inventory->DeactivateInventory();
    EXPECT_FALSE(rifle->isAimEnabled);
    // The two checks bracket the half second: after 20 frames the old rifle is still held, and
    // after 26 the chosen one is.
    Frames(20);  // 0.4 s
    EXPECT_EQ(Held(), "R2");
    Frames(6);  // 0.52 s
    EXPECT_EQ(Held(), "R0");
}

TEST_F(Wheel, AReloadStartedWhileOpenFinishesBeforeTheChosenWeaponIsTaken) {
    Author({"R", "", "R", "", "", "", "", ""});
    Activate();
    Take();
    WeaponController* rifle = inventory->HeldWeapon();
    rifle->Attacks[0].curAmmo = 10;
    // The wheel opens before the reload starts, since a reload already under way would keep it
    // closed.
    inventory->ActivateInventory();
    rifle->Reload();
    ASSERT_TRUE(rifle->isReloadEnabled);
    inventory->SelectWeaponInInventory(0);
    inventory->DeactivateInventory();
    EXPECT_EQ(Held(), "R2");
    // 150 frames are 3 s, which leaves a second after the clip for the postponed switch to happen.
    Frames(150);  // the reload clip is 2 s
    EXPECT_EQ(Held(), "R0");
    EXPECT_FLOAT_EQ(rifle->Attacks[0].curAmmo, 30) << "the magazine was filled";
    EXPECT_FALSE(rifle->isReloadEnabled);
}

TEST_F(Wheel, ShowsKitCountsThatWrapAndEachSlotsAmmunition) {
    // Several letters in one string share a slot: "HRM" puts three weapons in slot 2, with the
    // bare hands first.
    Author({"R", "G", "HRM", "", "", "", "", ""});
    Activate();
    Take();
    // Looked up by name because the weapon in hand after Take() need not be the one in slot 0.
    WeaponController* rifle = WeaponNamed("R0");
    ASSERT_NE(rifle, nullptr);
    rifle->Attacks[0].curAmmo = 12;
    rifle->Attacks[0].inventoryAmmo = 48;
    inventory->HealthKits = {{.AddedValue = 10}, {.AddedValue = 20}, {.AddedValue = 30}};
    inventory->ActivateInventory();
    auto& w = WheelUi();

    EXPECT_EQ(Text(w.HealthKitsCount), "1/3");
    EXPECT_EQ(Text(w.CurrentHealthValue), "+ 10");
    // The shown number is the index plus one: down from index 0 of three kits goes to index 2,
    // shown as "3/3" with that kit's 30, and up from there returns to index 0.
    inventory->DownInventoryValue("health");
    EXPECT_EQ(Text(w.HealthKitsCount), "3/3") << "down from the first wraps to the last";
    EXPECT_EQ(Text(w.CurrentHealthValue), "+ 30");
    inventory->UpInventoryValue("health");
    EXPECT_EQ(Text(w.HealthKitsCount), "1/3");
    EXPECT_TRUE(w.UpHealthButton->gameObject().activeSelf());

    EXPECT_EQ(Text(w.WeaponAmmoText[0]), "12/48");
    EXPECT_EQ(Text(w.WeaponAmmoText[1]), "3") << "grenades in hand";
    EXPECT_EQ(Text(w.WeaponAmmoText[2]), " ") << "bare hands";
    EXPECT_FALSE(w.WeaponAmmoText[3]->gameObject().activeSelf()) << "empty slot";
    EXPECT_FALSE(w.WeaponsButtons[3]->interactable);
    // The picture is hidden through its alpha, unlike the text above, whose object is deactivated.
    EXPECT_FLOAT_EQ(w.WeaponImagePlaceholder[3]->color.a, 0);
    EXPECT_TRUE(w.WeaponsButtons[2]->interactable);

    // The ammunition kits of a weapon without any.
    EXPECT_EQ(Text(w.AmmoKitsCount), "0");
    EXPECT_FALSE(w.CurrentAmmoValue->gameObject().activeSelf());
    EXPECT_FALSE(w.AmmoButton->interactable);

    // Flipping through a slot of three.
    inventory->SelectWeaponInInventory(2);
    // No frame runs in this test after the wheel opens, so the refresh is called by hand to bring
    // the count up to date.
    inventory->CheckInventoryButtons();
    EXPECT_TRUE(w.WeaponsCount->gameObject().activeSelf());
    EXPECT_EQ(Text(w.WeaponsCount), "1/3");
    inventory->DownInventoryValue("weapon");
    inventory->CheckInventoryButtons();
    EXPECT_EQ(Text(w.WeaponsCount), "3/3");
    // Flipping down from the first of three reaches the last weapon, whose ammunition this test
    // has not changed, so the text must have moved on from the bare hands' blank.
    EXPECT_EQ(Text(w.WeaponAmmoText[2]), "30/90") << "the slot shows its current weapon";

    // With no kits left the health part says so.
    inventory->HealthKits.clear();
    // The list was emptied while the wheel was open, so the health part is redrawn directly.
    inventory::ShowImage(ui->CharacterUI, "health", *inventory);
    EXPECT_EQ(Text(w.HealthKitsCount), "0");
    EXPECT_FALSE(w.CurrentHealthValue->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(w.HealthImage->color.a, 0);
    EXPECT_FALSE(w.HealthButton->interactable);
}

TEST_F(Wheel, TheHeadUpAmmunitionTurnsRedWhenEmpty) {
    Author({"R", "", "", "", "", "", "", ""});
    Activate();
    Take();
    WeaponController* rifle = inventory->HeldWeapon();
    ui::Text* hud = ui->CharacterUI.WeaponAmmo.get();
    rifle->Attacks[0].curAmmo = 12;
    rifle->Attacks[0].inventoryAmmo = 48;
    Frames(1);
    EXPECT_EQ(hud->text, "12/48");
    EXPECT_EQ(hud->color, Vec4(1, 1, 1, 1));
    // A negative count must be shown as 0 and treated as empty; the colour check accepts any
    // colour other than the white seen above.
    rifle->Attacks[0].curAmmo = -0.2f;  // flame ammunition dips below 0
    Frames(1);
    EXPECT_EQ(hud->text, "0/48");
    EXPECT_NE(hud->color, Vec4(1, 1, 1, 1));
}

TEST_F(Wheel, AWeaponWithoutAPictureIsReportedOnceAndShowsNone) {
    Author({"R", "R", "", "", "", "", "", ""});
    Activate();
    Take();
    // Starts after activation, so it counts the two openings. Reporting on each of them would give
    // 4 warnings for two rifles instead of 2.
    LogCapture log;
    inventory->ActivateInventory();
    inventory->DeactivateInventory();
    inventory->ActivateInventory();
    EXPECT_EQ(log.Count(LogLevel::Warning, "WeaponImage"), 2) << "once for each of the two rifles";
    EXPECT_FLOAT_EQ(WheelUi().WeaponImagePlaceholder[0]->color.a, 0);
}

// Slots run clockwise in steps of 45 degrees, with slot 0 at the upper left and slot 1 straight
// up. The stick's length does not change the result in these rows, as (0, -0.3) still gives slot
// 5, but a centred stick has no direction and gives -1.
TEST(WheelStick, PointsAtTheSlotInItsDirection) {
    struct Case {
        Vec2 stick;
        int slot;
    } cases[] = {
        {{0, 1}, 1},       {{0.9f, 0.9f}, 2}, {{0.5f, 0}, 3},  {{0.7f, -0.7f}, 4},
        {{0, -0.3f}, 5},   {{-1, -1}, 6},     {{-1, 0.1f}, 7}, {{-0.6f, 0.6f}, 0},
        {{0.38f, 0.92f}, 1},  // 22 degrees off up: still slot 1, tried first
        {{0, 0}, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(WheelSlotAt(k.stick), k.slot) << k.stick.x << ", " << k.stick.y;
}

}  // namespace
}  // namespace sortie
