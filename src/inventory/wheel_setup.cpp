#include "src/inventory/wheel_setup.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "src/character/controller.h"
#include "src/game/ui_manager.h"
#include "src/inventory/inventory_manager.h"

namespace sortie::CharacterHelper {
namespace {

void RecordNormalLook(const ui::Button* button, Vec4& colour, std::shared_ptr<ui::Sprite>& sprite) {
    if (!button) return;
    if (button->transition == ui::Transition::SpriteSwap) {
        const auto* image = dynamic_cast<const ui::Image*>(button->targetGraphic.get());
        if (!image) image = button->GetComponent<ui::Image>();
        if (image) sprite = image->sprite;
    } else if (button->transition == ui::Transition::ColorTint) {
        colour = button->colors.normalColor;
    }
}

}  // namespace

void SetInventoryUI(Controller& controller, InventoryManager&) {
    auto* ui = controller.UIManager.As<UIManager>().get();
    if (!ui) return;
    UIHelper::Inventory& wheel = ui->CharacterUI.Inventory;
    constexpr int kHealth = UIHelper::kWeaponSlots, kAmmo = UIHelper::kWeaponSlots + 1;
    RecordNormalLook(wheel.HealthButton.get(), wheel.normButtonsColors[kHealth],
                     wheel.normButtonsSprites[kHealth]);
    RecordNormalLook(wheel.AmmoButton.get(), wheel.normButtonsColors[kAmmo],
                     wheel.normButtonsSprites[kAmmo]);
    for (int i = 0; i < UIHelper::kWeaponSlots; ++i)
        RecordNormalLook(wheel.WeaponsButtons[size_t(i)].get(), wheel.normButtonsColors[size_t(i)],
                         wheel.normButtonsSprites[size_t(i)]);
}

}  // namespace sortie::CharacterHelper
