// The proving ground's heavy weapons in a player's hands: the rocket launcher and the
// flamethrower lying beside the start are walked into, taken with the next-weapon key, and
// used: a rocket flies and explodes, the flame burns its fuel with its damage trigger on.
#include <gtest/gtest.h>

#include <string>

#include "engine/math/mathx.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/raw_image.h"
#include "src/game/ui_manager.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/pickup.h"
#include "src/weapons/explosion.h"
#include "src/weapons/weapon_controller.h"
#include "tests/app/sortie/game_fixture.h"

namespace sortie {
namespace {

class Arsenal : public test::ProvingGroundTest {
protected:
    void SetUp() override {
        ProvingGroundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadProvingGround());
        inventory = Inventory();
        ASSERT_NE(inventory, nullptr);
        Frames(132);  // settled on the floor
    }
    std::string Held() const {
        const WeaponController* w = inventory->HeldWeapon();
        return w ? w->gameObject().name() : "";
    }
    // Sideways with `side` ("D" right, "A" left) for `sideFrames` to the item's line, then
    // forward through it for `forwardFrames`.
    void WalkThrough(const char* side, int sideFrames, int forwardFrames) {
        Script({{{"frame", 0}, {"press", side}},
                {{"frame", sideFrames}, {"release", side}},
                {{"frame", sideFrames + 2}, {"press", "W"}},
                {{"frame", sideFrames + 2 + forwardFrames}, {"release", "W"}}});
        Frames(sideFrames + forwardFrames + 20);
    }
    const WeaponsHelper::Attack& HeldAttack() const {
        return *inventory->HeldWeapon()->CurrentAttack();
    }
    InventoryManager* inventory = nullptr;
};

TEST_F(Arsenal, TheRocketLauncherBesideTheStartIsTakenAndItsRocketExplodes) {
    GameObject* item = world.Find("Rocket Launcher");
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->transform().position().x, 2.2f, 0.05f) << "lies where the level put it";
    WalkThrough("D", 148, 150);  // stops short of the ramp: its own blast would kill it
    ASSERT_EQ(inventory->slots[5].weaponSlotInGame.size(), 1u) << "collected into slot 6";
    EXPECT_EQ(Held(), "Rifle") << "put away while the rifle is in the hands";
    NextWeapon(4);  // pistol, grenade, knife, launcher (slot 5 is empty)
    ASSERT_EQ(Held(), "Rocket Launcher");
    ASSERT_FLOAT_EQ(HeldAttack().curAmmo, 1);
    auto* ui = character->UIManager.As<UIManager>().get();
    ASSERT_NE(ui, nullptr);
    const ui::RawImage* picture = ui->CharacterUI.WeaponAmmoImagePlaceholder.get();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->texture, nullptr);
    EXPECT_EQ(picture->texture->assetPath, "ui/weapons/rocket_launcher.png")
        << "the weapon panel shows the launcher";

    Script({{{"frame", 0}, {"tap", "Mouse1"}}, {{"frame", 60}, {"tap", "Mouse0"}}});
    Frames(160);
    ASSERT_EQ(Held(), "Rocket Launcher") << "alive, and still holding it";
    EXPECT_FLOAT_EQ(HeldAttack().curAmmo, 0);
    const auto blasts = world.FindObjectsOfType<Explosion>();
    ASSERT_EQ(blasts.size(), 1u) << "the rocket met the ramp ahead and went off";
    EXPECT_GT(blasts[0]->transform().position().z, Position().z + 2);
}

TEST_F(Arsenal, TheFlamethrowerIsTakenAndBurnsFuelWhileTheTriggerIsHeld) {
    GameObject* lying = world.Find("Flamethrower");
    ASSERT_NE(lying, nullptr);
    const BoxCollider* lyingFlame = lying->GetComponent<WeaponController>()->Attacks[0].AttackCollider.get();
    ASSERT_NE(lyingFlame, nullptr);
    EXPECT_FALSE(lyingFlame->enabled()) << "no live flame box on the floor";
    WalkThrough("A", 115, 180);
    ASSERT_EQ(inventory->slots[6].weaponSlotInGame.size(), 1u) << "collected into slot 7";
    EXPECT_TRUE(inventory->slots[4].weaponSlotInGame.empty()) << "the shotgun further left stays";
    NextWeapon(4);  // pistol, grenade, knife, flamethrower (slots 5 and 6 are empty)
    ASSERT_EQ(Held(), "Flamethrower");
    const float fuel = HeldAttack().curAmmo;
    const BoxCollider* flame = HeldAttack().AttackCollider.get();
    ASSERT_NE(flame, nullptr);

    Script({{{"frame", 0}, {"tap", "Mouse1"}}, {{"frame", 40}, {"press", "Mouse0"}},
            {{"frame", 160}, {"release", "Mouse0"}}});
    Frames(60);
    // The flame's box keeps pointing where the body faces while the trigger is held.
    const Transform& chest = *character->BodyObjects.TopBody;
    auto relative = [&] { return glm::inverse(chest.rotation()) * flame->transform().rotation(); };
    const Quat start = relative();
    float worst = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        worst = std::max(worst, mathx::AngleBetween(relative(), start));
    }
    EXPECT_LT(worst, 8.0f) << "degrees the flame turned against the chest";
    EXPECT_TRUE(flame->enabled()) << "the flame hurts what it touches";
    Frames(80);
    // Fuel counts seconds of fire: at most the two seconds the trigger was held.
    const float burnt = fuel - HeldAttack().curAmmo;
    EXPECT_GT(burnt, 1.0f);
    EXPECT_LE(burnt, 2.05f);
    EXPECT_FALSE(flame->enabled()) << "released, it stops";
}

}  // namespace
}  // namespace sortie
