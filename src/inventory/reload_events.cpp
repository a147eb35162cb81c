// The reload clips' magazine events, raised on the character and passed to the held weapon.
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {

void InventoryManager::ChangeMagazineVisibility(const std::string& value) {
    if (sortie::WeaponController* weapon = HeldWeapon()) weapon->ChangeMagazineVisibility(value);
}

void InventoryManager::DropMagazine() {
    if (sortie::WeaponController* weapon = HeldWeapon()) weapon->DropMagazine();
}

void InventoryManager::RegisterReloadEvents() {
    RegisterMessage("ChangeMagazineVisibility",
                    [this](const MessageArg& arg) { ChangeMagazineVisibility(arg.stringValue); });
    RegisterMessage("DropMagazine", [this](const MessageArg&) { DropMagazine(); });
}

}  // namespace sortie
