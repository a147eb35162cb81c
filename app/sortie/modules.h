#pragma once
// The engine modules this executable runs on, and how they are connected to the main loop.
#include "engine/app/app.h"

namespace sortie {

// Hooks that register every module's types and loaders, add their systems to the world and
// connect them to the window.
AppHooks GameModules();

}  // namespace sortie
