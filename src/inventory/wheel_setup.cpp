/*
 * Prepares the wheel for use by a character: the scope texture, the recorded button looks and the
 * click listeners. The looks and listeners belong to the UI, which several characters may share,
 * while the texture belongs to one inventory. A click therefore looks up the inventory at that
 * moment through ActiveInventoryOf instead of keeping the one passed to the set-up.
 */
#include "src/inventory/wheel_setup.h"

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "src/character/controller.h"
#include "src/game/ui_manager.h"
#include "src/inventory/active_inventory.h"
#include "src/inventory/inventory_manager.h"

namespace sortie::CharacterHelper {
namespace {

constexpr int kScopeTextureSize = 1024;  // pixels a side
constexpr int kScopeDepthBits = 24;

// Writes only the output that matches the button's transition; for any other transition, or a null
// button, both keep their values.
void RecordNormalLook(const ui::Button* button, Vec4& colour, std::shared_ptr<ui::Sprite>& sprite) {
    if (!button) return;
    if (button->transition == ui::Transition::SpriteSwap) {
        const auto* image = dynamic_cast<const ui::Image*>(button->targetGraphic.get());
        // The target graphic may be unset or not an image, so the image on the button's own object
        // is tried next.
        if (!image) image = button->GetComponent<ui::Image>();
        if (image) sprite = image->sprite;
    } else if (button->transition == ui::Transition::ColorTint) {
        colour = button->colors.normalColor;
    }
}

// Replaces the listeners of `button` with `action` on the inventory of the character that
// takes input from `ui` when it is clicked (the wheel is shared by the level's characters).
void Listen(const Ref<ui::Button>& button, const UIManager& ui,
            std::function<void(InventoryManager&)> action) {
    ui::Button* b = button.get();
    if (!b) return;
    World* world = &b->world();  // the wheel lives in this world, so it outlives the button
    const Component* owner = &ui;
    // Clearing first keeps one action per button when the set-up runs again for another character;
    // otherwise one click would step twice or use two kits.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([world, owner, action = std::move(action)] {
        if (InventoryManager* i = ActiveInventoryOf(*world, owner)) action(*i);
    });
}

}  // namespace

void SetInventoryUI(Controller& controller, InventoryManager& inventoryManager) {
    // Done before the UI check, so a character without a UI manager still gets its texture.
    if (!inventoryManager.ScopeScreenTexture)
        inventoryManager.ScopeScreenTexture =
            std::make_shared<RenderTexture>(kScopeTextureSize, kScopeTextureSize, kScopeDepthBits);
    auto* ui = controller.UIManager.As<UIManager>().get();
    if (!ui) return;
    UIHelper::Inventory& wheel = ui->CharacterUI.Inventory;
    constexpr int kHealth = UIHelper::kWeaponSlots, kAmmo = UIHelper::kWeaponSlots + 1;
    // Recorded once per UI: by a later character's set-up a button may already wear a highlighted
    // look, which would then be stored as the normal one.
    if (!wheel.normLooksRecorded) {
        RecordNormalLook(wheel.HealthButton.get(), wheel.normButtonsColors[kHealth],
                         wheel.normButtonsSprites[kHealth]);
        RecordNormalLook(wheel.AmmoButton.get(), wheel.normButtonsColors[kAmmo],
                         wheel.normButtonsSprites[kAmmo]);
        for (int i = 0; i < UIHelper::kWeaponSlots; ++i)
            RecordNormalLook(wheel.WeaponsButtons[size_t(i)].get(),
                             wheel.normButtonsColors[size_t(i)], wheel.normButtonsSprites[size_t(i)]);
        wheel.normLooksRecorded = true;
    }

    // The up arrow goes to the previous weapon of the slot.
    const UIManager& self = *ui;
    Listen(wheel.UpWeaponButton, self, [](InventoryManager& i) { i.DownInventoryValue("weapon"); });
    Listen(wheel.DownWeaponButton, self, [](InventoryManager& i) { i.UpInventoryValue("weapon"); });
    // For kits the up arrow calls the Up step directly, the reverse of the weapon arrows above.
    Listen(wheel.UpHealthButton, self, [](InventoryManager& i) { i.UpInventoryValue("health"); });
    Listen(wheel.DownHealthButton, self, [](InventoryManager& i) { i.DownInventoryValue("health"); });
    Listen(wheel.UpAmmoButton, self, [](InventoryManager& i) { i.UpInventoryValue("ammo"); });
    Listen(wheel.DownAmmoButton, self, [](InventoryManager& i) { i.DownInventoryValue("ammo"); });
    Listen(wheel.HealthButton, self, [](InventoryManager& i) { i.UseKit("health"); });
    Listen(wheel.AmmoButton, self, [](InventoryManager& i) { i.UseKit("ammo"); });
    // `slot` is captured by value, so each button keeps its own number after the loop ends.
    for (int slot = 0; slot < UIHelper::kWeaponSlots; ++slot)
        Listen(wheel.WeaponsButtons[size_t(slot)], self,
               [slot](InventoryManager& i) { i.SelectWeaponInInventory(slot); });
}

}  // namespace sortie::CharacterHelper
