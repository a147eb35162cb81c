#pragma once
// Model: the plain contents of a glTF 2.0 file (node tree, meshes, materials, skins, clips),
// and LoadModel, which reads one with tinygltf.
//
// Coordinates: files are standard glTF (right-handed, +Y up, the model facing +Z, so +X is the
// model's left); the engine is left-handed with +X right. Import mirrors X: positions
// (x, y, z) -> (-x, y, z), rotations (x, y, z, w) -> (x, -y, -z, w), matrices M -> S M S with
// S = diag(-1, 1, 1, 1), and two corners of every triangle swapped, so that in the engine
// cross(b - a, c - a) points out of the front face, which the renderer draws (clockwise on
// screen). ModelImportOptions::mirrorX = false reads numbers as engine numbers unchanged.
//
// Clip extras. glTF has no place for loop flags, events or float curves, so each glTF
// animation carries them in its "extras" object (every key optional):
//
//   "extras": {
//     "loop": true,
//     "events": [{"time": 0.42, "function": "PlayStepSound", "float": 0.5, "int": 0,
//                 "string": ""}],
//     "curves": {"RightFoot": [[0.0, 1.0, 0.0, 0.0], [0.5, 0.0, 0.0, 0.0]],
//                "LeftFoot": [[t, value, inTangent, outTangent], ...]}
//   }
//
// Times are seconds into the clip; curve tangents are slopes (value per second). A clip's
// length is its last key time (or event time when later). Tracks name their bone by the target
// node's name, so bone names must be unique within a skeleton.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/mesh_data.h"

namespace sortie {

struct ModelNode {
    std::string name;  // the glTF node name ("node<i>" when it has none)
    int parent = -1;   // index into Model::nodes; -1 for a scene root
    std::vector<int> children;
    Vec3 position{0};  // local, engine frame
    Quat rotation = QuatIdentity();
    Vec3 scale{1};
    int mesh = -1;  // index into Model::meshes
    int skin = -1;  // index into Model::skins
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;                // node indices; MeshData::joints index into this list
    std::vector<Mat4> inverseBindMatrices;  // one per joint (identity when the file has none)
};

class Model {
public:
    static constexpr const char* kAssetType = "Model";

    std::string assetPath;
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // nodes of the default scene (all parentless nodes without one)
    // One MeshData per glTF mesh: each primitive becomes a submesh whose materialIndex points
    // into `materials`; a skinned mesh carries its skin's inverse bind matrices.
    std::vector<std::shared_ptr<MeshData>> meshes;
    std::vector<MaterialData> materials;
    std::vector<ModelSkin> skins;
    std::vector<std::shared_ptr<AnimationClip>> clips;

    int FindNode(std::string_view name) const;  // -1 when absent
    std::shared_ptr<AnimationClip> FindClip(std::string_view name) const;
};

struct ModelImportOptions {
    bool mirrorX = true;  // the file uses glTF's right-handed frame (see above)
};

// Reads a .gltf or .glb file. Returns null and sets `error` (naming the file and the item)
// when the file is missing, is not glTF, or uses data this importer does not read. Texture
// paths in materials are the image URIs joined to the file's folder.
std::shared_ptr<Model> LoadModel(const std::string& path, std::string* error = nullptr,
                                 const ModelImportOptions& options = {});

}  // namespace sortie
