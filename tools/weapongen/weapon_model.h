#pragma once
// A generated weapon (or projectile, or casing) as plain data: its mesh parts and the named
// marker nodes the weapon records point at.
//
// Frame: the engine's (+X right, +Y up, +Z toward the muzzle), metres. The origin is where
// the right hand grips (the middle of a thrown or held-in-fist object), so a weapon placed
// in the hand needs only a small offset.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "tools/weapongen/solid_builder.h"

namespace sortie::weapongen {

// Marker node names, as the prefabs refer to them.
inline constexpr const char* kMuzzle = "AttackSpawnPoint";    // shots, flames, projectiles
inline constexpr const char* kShellPort = "ShellPoint";       // where casings leave
inline constexpr const char* kRightGrip = "RightHandGrip";    // the right palm's spot
inline constexpr const char* kLeftSupport = "LeftHandSupport";  // the left palm's spot
// A unit box scaled to the wall-check probe around the muzzle.
inline constexpr const char* kWallCheckBox = "WallCheckBox";
// Mesh nodes with a part of their own.
inline constexpr const char* kBody = "Body";
inline constexpr const char* kMagazine = "Magazine";
inline constexpr const char* kBarrel = "Barrel";  // spins about its local Z
inline constexpr const char* kScopeScreen = "ScopeScreen";  // a scope's lens

// A node with geometry; the mesh is local to `position`.
struct MeshPart {
    std::string name;
    glm::vec3 position{0};
    SolidMesh mesh;
};

// An empty node: a spot, or (with a scale) a box.
struct Marker {
    std::string name;
    glm::vec3 position{0};
    glm::vec3 scale{1};
};

struct WeaponModel {
    std::string name;  // the root node's name, e.g. "Assault Rifle"
    std::string file;  // file stem under models/weapons/, e.g. "assault_rifle"
    std::vector<MeshPart> parts;
    std::vector<Marker> markers;
};

}  // namespace sortie::weapongen
