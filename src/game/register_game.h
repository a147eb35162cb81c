#pragma once
// Registers the game's own component types (UI manager, game manager, spawn zones) with the
// type registry so that scene and prefab files can describe them.

namespace sortie::game {

// Idempotent.
void RegisterGameTypes();

}  // namespace sortie::game
