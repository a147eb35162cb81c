#pragma once
// Registers the physics component types (and their configured fields) with the type registry,
// so that scenes and prefabs can name them. Call once at start-up; calling again is harmless.
namespace sortie {
void RegisterPhysicsTypes();
}
