// The shotgun lying in the outpost and on the proving ground: the player walks into it and it
// goes to the inventory's fifth slot, put away beside the weapon in the hands.
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/pickup.h"
#include "tests/app/sortie/shell_scenes_fixture.h"

namespace sortie::test {
namespace {

class WeaponPickUpTest : public ShellScenesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WeaponPickUpTest, ThePlayerWalksIntoTheShotgunAndCarriesIt) {
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(GetParam()));
    Seconds(0.5f);
    GameObject* item = world.Find("Pump Shotgun");
    ASSERT_NE(item, nullptr);
    auto* pickUp = item->GetComponent<PickUp>();
    ASSERT_NE(pickUp, nullptr);
    EXPECT_TRUE(pickUp->enabled());
    const Vec3 lying = item->transform().position();
    EXPECT_LT(lying.y, 0.3f) << "it fell onto the floor";
    EXPECT_NEAR(lying.x, GetParam() == std::string("outpost") ? 3.5f : -3, 0.3f) << "where the level put it";

    Controller* player = nullptr;
    for (Controller* c : world.FindObjectsOfType<Controller>())
        if (c->ActiveCharacter) player = c;
    ASSERT_NE(player, nullptr);
    auto* inventory = player->WeaponManager.As<InventoryManager>().get();
    ASSERT_NE(inventory, nullptr);
    ASSERT_TRUE(inventory->slots[4].weaponSlotInGame.empty());

    // Three metres short of it, facing it, the player walks forward.
    player->transform().SetPosition(lying - Vec3(0, lying.y, 3));
    Seconds(0.2f);
    world.System<InputSystem>().SetScript(std::make_shared<InputScript>(
        InputScript::Parse({{"frames", {{{"frame", 0}, {"press", "W"}}}}})));
    for (float t = 0; t < 5 && inventory->slots[4].weaponSlotInGame.empty(); t += kFrameTime)
        world.Frame(kFrameTime);
    ASSERT_EQ(inventory->slots[4].weaponSlotInGame.size(), 1u) << "collected";
    EXPECT_EQ(inventory->slots[4].weaponSlotInGame[0].weapon.get(), item);
    EXPECT_FALSE(pickUp->enabled());
    EXPECT_TRUE(item->transform().IsChildOf(player->transform())) << "carried";
    EXPECT_FALSE(item->activeSelf()) << "put away: another slot is in the hands";
}

INSTANTIATE_TEST_SUITE_P(Levels, WeaponPickUpTest, ::testing::Values("outpost", "proving_ground"));

}  // namespace
}  // namespace sortie::test
