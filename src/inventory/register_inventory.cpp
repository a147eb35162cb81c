/*
 * Adds InventoryManager and PickUp to the global type registry, each under its own kTypeName,
 * which serves as its registered name.
 */
#include "src/inventory/register_inventory.h"

#include "engine/core/type_registry.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/pickup.h"

namespace sortie {

void RegisterInventoryTypes() {
    TypeRegistry::Global().Register<InventoryManager>(InventoryManager::kTypeName);
    TypeRegistry::Global().Register<PickUp>(PickUp::kTypeName);
}

}  // namespace sortie
