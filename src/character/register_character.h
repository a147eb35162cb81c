#pragma once
// Registers the character's component types with the type registry (so scenes and prefabs
// can name them) and the loaders of the assets they refer to (surface parameters, the game's
// settings).
namespace sortie {

void RegisterCharacterTypes();

}  // namespace sortie
