// The held weapon's animation events on the character, the next grenade after a throw, and
// the crosshair a switch shows.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/math/mathx.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "src/weapons/weapon_controller.h"
#include "tests/src/inventory/loadout_fixture.h"

namespace sortie {
namespace {

// Checks how messages sent to the character reach the weapon in hand and the inventory, and what
// the rig's crosshair parts show after an update. The tests author eight slots as weapon codes,
// activate the character and then act on the weapon the inventory reports as held. Results are
// read from the weapon's transform, the animator's flags, the attack's ammunition count and
// Held(), whose names join a code letter and the slot index, so "R1" is the rifle in slot 1.
class WeaponEvents : public test::LoadoutTest {};

TEST_F(WeaponEvents, ChangeParentMovesTheWeaponBetweenTheHandsAndEasesItIntoPlace) {
    c->BodyObjects.LeftHand = Bone("LeftHand", {-0.25f, 1.3f, 0.3f});
    Author({"R", "", "", "", "", "", "", ""});
    Activate();
    WeaponController* w = inventory->HeldWeapon();
    ASSERT_NE(w, nullptr);
    Transform& t = w->transform();
    WeaponsHelper::WeaponInfo& preset = *w->CurrentPreset();
    preset.WeaponPosition = {0.02f, 0.05f, 0.1f};
    preset.WeaponRotation = {350, 10, 0};  // read back in another form than authored

    character->SendMessage("ChangeParent", {.stringValue = "left"});
    EXPECT_EQ(t.parent(), c->BodyObjects.LeftHand.get());
    // World position, taken while the weapon hangs from the left hand. The hands are in different
    // places, so keeping this value means the local position has to change with the parent.
    const Vec3 held = t.position();
    character->SendMessage("ChangeParent", {.stringValue = "rightAndPlace"});
    EXPECT_EQ(t.parent(), c->BodyObjects.RightHand.get());
    EXPECT_LT(glm::length(t.position() - held), 1e-4f) << "keeps its place when it changes hands";
    Frames(100);
    EXPECT_LT(glm::length(t.localPosition() - preset.WeaponPosition), 1e-5f);
    // Compared as an angle between rotations, since 350 and -10 degrees are the same turn and a
    // check of the Euler numbers could fail on a correct pose.
    EXPECT_LT(mathx::AngleBetween(t.localRotation(), mathx::Euler(preset.WeaponRotation)), 0.01f);

    // The capture starts after the two valid messages, so the single warning counted belongs to
    // the unknown hand name, which also leaves the parent as it was.
    LogCapture log;
    character->SendMessage("ChangeParent", {.stringValue = "middle"});
    EXPECT_EQ(t.parent(), c->BodyObjects.RightHand.get());
    EXPECT_EQ(log.Count(LogLevel::Warning, "middle"), 1);
}

TEST_F(WeaponEvents, AfterAThrowTheNextGrenadeIsTakenOrTheNextWeapon) {
    Author({"HG", "R", "", "", "", "", "", ""});
    Activate();
    ASSERT_EQ(Held(), "G0");
    WeaponsHelper::Attack& grenades = inventory->HeldWeapon()->Attacks[0];
    Take();
    // Set by hand so that the check below can see the message clear it.
    animator->SetBool("Pause", true);
    grenades.curAmmo = 2;
    character->SendMessage("TakeNewGreande");
    EXPECT_EQ(Held(), "G0") << "grenades are left";
    EXPECT_FALSE(inventory->hasWeaponTaken) << "the next one is taken";
    EXPECT_FALSE(animator->GetBool("Pause"));

    // The message above left the next grenade still being taken, so that take is finished before
    // the last-grenade case starts.
    Take();
    grenades.curAmmo = 0;
    character->SendMessage("TakeNewGreande");
    EXPECT_EQ(Held(), "R1") << "the last one thrown";
}

// A hands throw from a held grenade (slot 0, after the bare hands) with a rifle in slot 1: what is in the
// hand once the throw is over.
TEST_F(WeaponEvents, AThrownGrenadeIsFollowedByTheNextOneUnlessItWasTheLastOrTheThrowWasLeft) {
    // The rows differ in what a throw costs: 3 becomes 2 and 1 becomes 0 when the clip runs out,
    // the release event and the clip's end together still cost one grenade, and switching away in
    // time costs none.
    struct Case {
        const char* name;
        int grenades;            // in hand before the throw
        bool switchAway;         // the rifle is taken while the grenade is still in the hand
        bool releaseEvent;       // the throw clip's release event comes before the clip's end
        const char* heldAfter;
        float grenadesAfter;
    } cases[] = {
        {"grenades are left", 3, false, false, "G0", 2},
        {"the last one", 1, false, false, "R1", 0},
        {"released by the clip's event", 3, false, true, "G0", 2},
        {"the rifle taken mid-throw", 3, true, false, "R1", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Author({"HG", "R", "", "", "", "", "", ""});
        Activate();
        Take();
        WeaponController* grenade = inventory->HeldWeapon();
        ASSERT_EQ(Held(), "G0");
        WeaponsHelper::Attack& a = grenade->Attacks[0];
        a.curAmmo = float(k.grenades);
        a.WeaponAttacks = {test::WeaponClip("Throw", 1)};
        grenade->rateOfAttackTimer = 2;

        grenade->ThrowGrenade(false);
        // The checks fall on both sides of the clip's end: at 0.02 s a frame, 5 frames are 0.1 s
        // into the throw and the 60 below bring it to 1.3 s.
        Frames(5);
        EXPECT_TRUE(grenade->gameObject().activeSelf()) << "still in the hand";
        if (k.switchAway) inventory->Switch(1, false, false);
        if (k.releaseEvent) {
            character->SendMessage("LaunchGrenade");
            EXPECT_FALSE(grenade->gameObject().activeSelf()) << "left the hand at the event";
        }
        Frames(60);  // past the throw clip
        EXPECT_EQ(Held(), k.heldAfter);
        EXPECT_FLOAT_EQ(a.curAmmo, k.grenadesAfter);
        EXPECT_FALSE(animator->GetBool("Attack")) << "the hand-over would refuse every switch";
        if (std::string(k.heldAfter) == "G0") {
            EXPECT_TRUE(grenade->gameObject().activeSelf()) << "the next grenade is in the hand";
        }

        // A release event with no throw under way throws nothing.
        const float left = a.curAmmo;
        character->SendMessage("LaunchGrenade");
        EXPECT_FLOAT_EQ(a.curAmmo, left);
        // Every row starts over: the character goes inactive here, and the next row authors the
        // slots again before activating it.
        character->SetActive(false);
    }
}

TEST_F(WeaponEvents, ASwitchShowsTheAttacksCrosshairOnTheRig) {
    Author({"R", "", "", "", "", "", "", ""});
    // Takes the rig's reference by address and fills it in place. The RectTransform is needed
    // because the crosshair's size is read back from it below.
    auto part = [&](Ref<ui::Image>& image, const char* name) {
        GameObject* go = world.CreateObject(name);
        go->AddComponent<ui::RectTransform>();
        image = go->AddComponent<ui::Image>();
    };
    part(rig->upPart, "Up");
    part(rig->downPart, "Down");
    part(rig->leftPart, "Left");
    part(rig->rightPart, "Right");
    part(rig->middlePart, "Middle");
    // An empty sprite is enough, as the check compares which object is shown and not its picture.
    auto dot = std::make_shared<ui::Sprite>();
    Activate();
    WeaponsHelper::Attack& a = *inventory->HeldWeapon()->CurrentAttack();
    a.MiddlePart = dot;
    a.CrosshairSize = 40;
    // Called directly because the attack's crosshair values were changed after activation.
    inventory->SetCrosshair();
    EXPECT_EQ(rig->middlePart->sprite, dot);
    EXPECT_EQ(rig->upPart->sprite, nullptr) << "an unset part shows none";
    EXPECT_EQ(rig->leftPart->GetComponent<ui::RectTransform>()->sizeDelta, Vec2(40, 40));
    EXPECT_TRUE(rig->rightPart->gameObject().activeSelf());
}

}  // namespace
}  // namespace sortie
