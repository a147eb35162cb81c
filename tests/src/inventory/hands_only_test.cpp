// Hands only: the weapons put away, the hands' clips, the animator and the character's speed.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/src/inventory/inventory_fixture.h"

namespace sortie {
namespace {

class HandsOnly : public test::InventoryTest {};

TEST_F(HandsOnly, ThePlaceholdersTakeTheHandsClipsAndTheAnimatorShowsNoWeapon) {
    AuthorBareHands(0);
    inventory->HandsRun = nullptr;  // its placeholder stays as it is, with a warning
    c->speedDivider = 1.2f;         // left by a heavy weapon
    inventory->SmoothIKSwitch = 1.5f;
    LogCapture log;
    Activate();

    ASSERT_TRUE(c->newController);
    EXPECT_EQ(c->newController->Get("_WeaponIdle"), inventory->HandsIdle);
    EXPECT_EQ(c->newController->Get("_WeaponWalk"), inventory->HandsWalk);
    EXPECT_EQ(c->newController->Get("_WeaponRun"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "<color=yellow>Missing Component</color> [Hands Run] animation."),
              1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Hands Idle]"), 0);
    EXPECT_TRUE(animator->GetBool("NoWeapons"));
    EXPECT_FLOAT_EQ(c->speedDivider, 1);
    EXPECT_EQ(inventory->SmoothIKSwitch, 0);
    for (int layer : {1, 2})
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(layer).IsName("Take Weapon")) << layer;

    // In third person the hands layer eases out over a few frames and then rests at 0.
    Frames(1);
    const float eased = animator->GetLayerWeight(2);
    EXPECT_GT(eased, 0.1f);
    EXPECT_LT(eased, 1.0f);
    Frames(20);
    EXPECT_EQ(animator->GetLayerWeight(2), 0);
}

TEST_F(HandsOnly, EveryWeaponObjectIsPutAway) {
    AuthorBareHands(0);
    Activate();
    GameObject* held = world.CreateObject("Held");
    GameObject* stowed = world.CreateObject("Stowed");
    inventory->slots[3].weaponSlotInGame.push_back({.weapon = held});
    inventory->slots[7].weaponSlotInGame.push_back({.weapon = stowed});
    inventory->HandsOnly(false);
    EXPECT_FALSE(held->activeSelf());
    EXPECT_FALSE(stowed->activeSelf());
}

TEST_F(HandsOnly, TheResetClearsOnlyTheEightWeaponBools) {
    Activate();
    for (const char* name : {"Aim", "TakeWeapon", "Attack", "Pause", "HasWeaponTaken",
                             "CanWalkWithWeapon", "NoWeapons", "MeleeAttack"})
        animator->SetBool(name, true);
    animator->SetFloat("Reload", 3);  // a float of that name is not one of them
    inventory->ResetAnimatorParameters();
    for (const char* name : {"Aim", "TakeWeapon", "Attack", "Pause", "HasWeaponTaken",
                             "CanWalkWithWeapon", "NoWeapons"})
        EXPECT_FALSE(animator->GetBool(name)) << name;
    EXPECT_TRUE(animator->GetBool("MeleeAttack"));
    EXPECT_EQ(animator->GetFloat("Reload"), 3);
}

}  // namespace
}  // namespace sortie
