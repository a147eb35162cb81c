#pragma once
// Assembles the humanoid as a glTF 2.0 model and writes it.
//
// Nodes: 0 "Humanoid" (the scene root) with children 1 "Body" (the skinned mesh), the joint
// "Root" and "Head Mesh" (the head's triangles, skinned alike, last of the nodes); the joints
// follow "Body" in Bone order, so node = 2 + Bone.
// Axes: the file is standard glTF (right-handed, Y up, the character faces +Z, so +X is the
// model's LEFT). The generator works in the engine's frame (left-handed, +X on the right) and
// mirrors X on writing; the engine's importer mirrors X back. Triangles are counter-clockwise
// seen from outside in the file's numbers.
// Every clip keys the rotation of every joint and the translation of Root and Hips; other
// joints keep their bind translation. Root carries the root motion: its translation moves in
// the ground plane (y = 0) at the clip's speed, its rotation turns in the turning clips.
// Hips carries the bob and sway relative to Root. Samplers are LINEAR.
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "tools/humangen/body_mesh.h"
#include "tools/humangen/clip.h"
#include "tools/humangen/paint.h"

namespace sortie::humangen {

inline constexpr int kFirstJointNode = 2;

tinygltf::Model buildGltfModel(const BodyMesh& mesh, const ColorScheme& scheme,
                               const std::vector<Clip>& clips);

// Writes `path` (.gltf) and its buffer next to it (same name, .bin). Throws on failure.
void writeGltf(const tinygltf::Model& model, const std::string& path);

}  // namespace sortie::humangen
