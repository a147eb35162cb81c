#pragma once
// The UI of a level is shared by its characters (the on-screen controls and the wheel are
// built once per UI manager), so what a control or a wheel button does goes to the character
// that takes input from that UI when it is pressed, not to the one that wired it.
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace sortie {

class InventoryManager;

// The inventory of the active, enabled local character taking its UI from `ui`; null when
// there is none.
InventoryManager* ActiveInventoryOf(World& world, const Component* ui);

}  // namespace sortie
