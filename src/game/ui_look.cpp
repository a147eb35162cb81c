/*
 * Activates objects together with their ancestors and switches buttons between looks. A wheel slot
 * takes either the look stored in the wheel's normButtons arrays or the button's own highlighted
 * look, so those arrays must be filled before "norm" is requested.
 */
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "src/game/helper.h"
#include "src/game/ui_manager.h"

namespace sortie {

void Helper::EnableAllParents(GameObject* object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        t->gameObject().SetActive(true);
}

void Helper::ChangeColor(ui::Button* button, const Vec4& colour,
                         const std::shared_ptr<ui::Sprite>& sprite) {
    if (!button) return;
    if (button->transition == ui::Transition::SpriteSwap) {
        // A missing sprite leaves the current image in place and does not blank it.
        if (!sprite) return;
        auto* image = dynamic_cast<ui::Image*>(button->targetGraphic.get());
        if (!image) image = button->GetComponent<ui::Image>();
        if (image) image->sprite = sprite;
    } else if (button->transition == ui::Transition::ColorTint) {
        // This overwrites the button's own normal colour, so the earlier one survives only if it
        // was recorded beforehand.
        button->colors.normalColor = colour;
    }
}

void Helper::ChangeButtonColor(UIManager* uiManager, int slot, std::string_view type) {
    if (!uiManager || slot < 0 || slot >= UIHelper::kWeaponSlots) return;
    const UIHelper::Inventory& wheel = uiManager->CharacterUI.Inventory;
    ui::Button* button = wheel.WeaponsButtons[slot].get();
    if (!button) return;
    if (type == "norm")
        ChangeColor(button, wheel.normButtonsColors[slot], wheel.normButtonsSprites[slot]);
    else
        ChangeColor(button, button->colors.highlightedColor, button->spriteState.highlightedSprite);
}

}  // namespace sortie
