/*
 * Searches the world's controllers afresh on each call, so a change of active character counts
 * from the next call.
 */
#include "src/inventory/active_inventory.h"

#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"

namespace sortie {

InventoryManager* ActiveInventoryOf(World& world, const Component* ui) {
    for (Controller* c : world.FindObjectsOfType<Controller>()) {
        if (c->UIManager.get() != ui || c->isMultiplayerCharacter) continue;
        if (!c->ActiveCharacter || !c->isActiveAndEnabled()) continue;
        // A missing or disabled inventory does not end the search; the next controller is tried.
        if (auto* inventory = c->WeaponManager.As<InventoryManager>().get();
            inventory && inventory->isActiveAndEnabled())
            return inventory;
    }
    return nullptr;
}

}  // namespace sortie
