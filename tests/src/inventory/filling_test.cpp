// Filling the slots from the authored entries at activation, and the starting entry.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "src/game/ui_manager.h"
#include "tests/src/inventory/inventory_fixture.h"

namespace sortie {
namespace {

using Entry = WeaponsHelper::WeaponSlotInInventory;

// A template with what a weapon's object carries physically, but no weapon controller.
std::shared_ptr<Prefab> TemplateWithoutWeaponController() {
    auto prefab = std::make_shared<Prefab>();
    prefab->holder = std::make_unique<World>(WorldConfig{.dormant = true});
    prefab->root = prefab->holder->CreateObject("Rifle");
    prefab->root->AddComponent<BoxCollider>();
    prefab->root->AddComponent<Rigidbody>();
    prefab->root->AddComponent<AudioSource>();
    return prefab;
}

class Filling : public test::InventoryTest {
protected:
    std::array<size_t, InventoryManager::kSlots> Counts() const {
        std::array<size_t, InventoryManager::kSlots> n{};
        for (size_t i = 0; i < n.size(); ++i) n[i] = inventory->slots[i].weaponSlotInGame.size();
        return n;
    }
};

TEST_F(Filling, KeepsBareHandsAndSkipsEmptyDescriptorsAndTemplatesThatAreNoWeapon) {
    const auto rifle = TemplateWithoutWeaponController();
    // Slot 0 keeps its fresh empty descriptor.
    inventory->slots[2].weaponSlotInInspector = {{.fistAttack = true}};
    inventory->slots[3].weaponSlotInInspector = {{.weapon = rifle}};
    inventory->slots[5].weaponSlotInInspector = {{.weapon = rifle}, {}, {.fistAttack = true}};
    Activate();

    EXPECT_EQ(Counts(), (std::array<size_t, 8>{0, 0, 1, 0, 0, 1, 0, 0}));
    for (int slot : {2, 5}) {
        const CharacterHelper::Weapon& hands = inventory->slots[size_t(slot)].weaponSlotInGame[0];
        EXPECT_TRUE(hands.fistAttack);
        EXPECT_FALSE(hands.weapon) << "the bare hands hold no object";
    }
    EXPECT_FALSE(inventory->hasAnyWeapon);
    EXPECT_EQ(inventory->currentSlot, 2) << "the first usable entry after slot 0";
    EXPECT_TRUE(inventory->BareHandsCurrent());
    EXPECT_TRUE(animator->GetBool("NoWeapons"));

    // Activated again, the slots are filled afresh rather than twice.
    character->SetActive(false);
    character->SetActive(true);
    EXPECT_EQ(Counts(), (std::array<size_t, 8>{0, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(inventory->currentSlot, 2);
}

TEST_F(Filling, ACharacterWithBareHandsInSlotZeroOnlyStartsWithThem) {
    AuthorBareHands(0);
    inventory->currentSlot = 4;  // left over: activation starts from slot 0
    Activate();
    EXPECT_EQ(inventory->currentSlot, 0);
    EXPECT_EQ(inventory->slots[0].currentWeaponInSlot, 0);
    EXPECT_TRUE(inventory->BareHandsCurrent());
    EXPECT_TRUE(animator->GetBool("NoWeapons"));
    // Activation also prepares the arc line and the punch sound's source.
    ASSERT_TRUE(inventory->LineRenderer);
    EXPECT_FALSE(inventory->LineRenderer->enabled());
    EXPECT_EQ(inventory->LineRenderer->positionCount(), 50);
    EXPECT_NE(character->GetComponent<AudioSource>(), nullptr);
}

// Stepping restores the slot button it leaves to its normal look, which the wheel's set-up
// records first: the button keeps its own colour rather than an unrecorded one.
TEST_F(Filling, TheWheelsNormalLooksAreRecordedBeforeStartingRestoresOne) {
    GameObject* root = world.CreateObject("UI");
    auto* ui = root->AddComponent<UIManager>();
    const Vec4 tint{0.2f, 0.4f, 0.6f, 1};
    for (int i = 0; i < UIHelper::kWeaponSlots; ++i) {
        auto* button = world.CreateObject("Slot " + std::to_string(i), &root->transform())
                           ->AddComponent<ui::Button>();
        button->transition = ui::Transition::ColorTint;
        button->colors.normalColor = tint;
        ui->CharacterUI.Inventory.WeaponsButtons[size_t(i)] = button;
    }
    c->UIManager = ui;
    AuthorBareHands(0);
    Activate();
    EXPECT_TRUE(inventory->fistInstance);
    EXPECT_EQ(ui->CharacterUI.Inventory.normButtonsColors[0], tint);
    EXPECT_EQ(ui->CharacterUI.Inventory.WeaponsButtons[0]->colors.normalColor, tint);
}

TEST(InventorySlotRecord, AFreshSlotHoldsOneEmptyDescriptorAndContentAuthorsEntries) {
    CharacterHelper::InventorySlot fresh;
    ASSERT_EQ(fresh.weaponSlotInInspector.size(), 1u);
    EXPECT_FALSE(fresh.weaponSlotInInspector[0].weapon);
    EXPECT_FALSE(fresh.weaponSlotInInspector[0].fistAttack);

    LoadContext ctx;
    CharacterHelper::InventorySlot authored;
    ASSERT_TRUE(Serde<CharacterHelper::InventorySlot>::Read(
        Json::parse(R"({"weaponSlotInInspector": [{"fistAttack": true}, {"weapon": null}]})"),
        authored, ctx));
    EXPECT_TRUE(ctx.errors.empty());
    ASSERT_EQ(authored.weaponSlotInInspector.size(), 2u);
    EXPECT_TRUE(authored.weaponSlotInInspector[0].fistAttack);
    EXPECT_FALSE(authored.weaponSlotInInspector[1].fistAttack);
}

}  // namespace
}  // namespace sortie
