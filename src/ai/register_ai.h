#pragma once
// Registers the enemy AI's component types with the type registry.
namespace sortie {

void RegisterAiTypes();

}  // namespace sortie
