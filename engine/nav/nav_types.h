#pragma once
// Registers the navigation components with the type registry.
namespace sortie {

// Registers NavMeshAgent under "NavMeshAgent" (idempotent).
void RegisterNavTypes();

}  // namespace sortie
