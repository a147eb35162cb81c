#pragma once
// Registers the helicopter course's and the scene effects' component types.
namespace sortie {
void RegisterSceneryTypes();
}
