#pragma once
// The scene collector: the bake input of a world, from its static colliders.
#include "engine/nav/nav_input_geometry.h"

namespace sortie {

class World;

// Triangles of every enabled, solid (not trigger) collider without a rigid body on an active
// object whose layer is in `layerMask` (bit i: layer i), in world space, all of area
// kNavAreaWalkable. Boxes and meshes are exact; spheres and capsules are low-polygon shells
// (good enough for obstacles and the flat tops agents cannot stand on anyway).
NavInputGeometry CollectStaticGeometry(World& world, int layerMask);

}  // namespace sortie
