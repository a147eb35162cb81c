#pragma once
// A generated weapon as a glTF 2.0 model.
//
// Nodes: 0 is the root, named after the weapon; its children are the mesh parts ("Body",
// "Magazine", "Barrel"), each with a mesh of its own named like the node, then the markers
// (empty nodes; "WallCheckBox" is scaled to the probe box). One material per paint used.
// Axes: the file is standard glTF (right-handed, +X is the model's left); the generator
// works in the engine's frame and mirrors X on writing, as the engine's importer mirrors it
// back.
#include <tiny_gltf.h>

#include "tools/weapongen/weapon_model.h"

namespace sortie::weapongen {

// Written with humangen::writeGltf, like the other generated models.
tinygltf::Model buildWeaponGltf(const WeaponModel& weapon);

}  // namespace sortie::weapongen
