#pragma once
// InstantiateModel: builds a model's node tree as GameObjects (bones are ordinary transforms)
// under one new root object, and hands each mesh to a callback so that the renderer or scene
// can attach a mesh renderer without this module knowing about rendering.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/model.h"
#include "engine/core/world.h"

namespace sortie {

// One mesh of an instantiated model, as the callback receives it.
struct ModelMeshInstance {
    GameObject& node;                            // the object of the glTF node holding the mesh
    std::shared_ptr<const MeshData> mesh;        // shared with the model
    const std::vector<MaterialData>& materials;  // the model's; SubMesh::materialIndex indexes it
    // Skinned meshes: the transform of each skin joint, in MeshData::joints order (the
    // renderer combines their world matrices with mesh->inverseBindMatrices). Empty otherwise.
    std::vector<Transform*> bones;
};

using MeshAttachFn = std::function<void(const ModelMeshInstance&)>;

// Creates the root object (named `rootName`, or the file's stem when empty) under `parent`,
// then the nodes with their local poses, then calls `attach` for every node with a mesh.
// Returns the root. The model need not outlive the objects.
GameObject* InstantiateModel(World& world, const Model& model, Transform* parent = nullptr,
                             const MeshAttachFn& attach = {}, std::string rootName = {});

}  // namespace sortie
