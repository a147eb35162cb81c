#pragma once
// Registers the inventory's component types with the type registry.
namespace sortie {
void RegisterInventoryTypes();
}
