#pragma once
// Registers the weapons' component types with the type registry.
namespace sortie {
void RegisterWeaponsTypes();
}
