#pragma once
// The inventory wheel's set-up at a character's first activation.
namespace sortie {
class Controller;
class InventoryManager;
}  // namespace sortie

namespace sortie::CharacterHelper {

// Makes the inventory's scope texture (1024 x 1024, 24-bit depth) when it has none. Records
// the normal look of the wheel's eight slot buttons (entries 0..7) and of its health
// and ammunition buttons (8, 9): the sprite of a sprite-swap button, the normal colour of a
// colour-tint one. Stepping restores a slot button's recorded look, so this comes first.
// Then every wheel button's listeners are replaced: the slots select, the arrows step the
// weapon in the slot and the kits, the kit buttons use the kit shown, each on the inventory
// of the character that takes input from the UI when the button is clicked (the level's
// characters share it). Nothing more without the character's UI manager.
void SetInventoryUI(Controller& controller, InventoryManager& inventoryManager);

}  // namespace sortie::CharacterHelper
