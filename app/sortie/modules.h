#pragma once
// The engine modules this executable runs on, and how they are connected to the main loop.
#include <string>

#include "engine/app/app.h"

namespace sortie {

// Hooks that register every module's types and loaders, add their systems to the world and
// connect them to the window. A non-empty `traceFile` records every frame there
// (flight_recorder.h).
AppHooks GameModules(std::string traceFile = {});

// For tests and benchmarks that run the game in-process: the project's settings
// (content/project.json) applied and the game's modules registered, once per process; the
// hooks to create worlds with.
const AppHooks& InProcessGameModules();

}  // namespace sortie
