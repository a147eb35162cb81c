#pragma once
// Registers the game shell's component types.
namespace sortie {
void RegisterShellTypes();
}
