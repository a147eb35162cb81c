/*
 * Ties the agent component class to its kTypeName string in the global type registry.
 */
#include "engine/nav/nav_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_agent.h"

namespace sortie {

void RegisterNavTypes() {
    TypeRegistry::Global().Register<NavMeshAgent>(NavMeshAgent::kTypeName);
}

}  // namespace sortie
