#pragma once
// The player's helicopter: a scene root "Helicopter" with the nodes "Body" (fuselage, tail,
// skids), "Main Rotor" (spins about its local Y, at the mast's top) and "Tail Rotor" (spins
// about its local X, on the right of the tail fin). About 11.5 m from rotor tip to tail.
#include <tiny_gltf.h>

namespace sortie::heligen {

inline constexpr float kMainRotorHeight = 3.3f;  // metres above the skids' soles
inline constexpr float kTailRotorZ = -6.55f;

tinygltf::Model BuildHelicopter();

}  // namespace sortie::heligen
