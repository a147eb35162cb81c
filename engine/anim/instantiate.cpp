/*
 * Turns a loaded model's node tree into GameObjects with an explicit stack instead of recursion,
 * then walks the nodes again in index order to report those holding a mesh. The second pass waits
 * until the whole tree exists, because a skin's joints may be nodes created after the mesh node.
 */
#include "engine/anim/instantiate.h"

#include <filesystem>

#include "engine/core/game_object.h"

namespace sortie {

GameObject* InstantiateModel(World& world, const Model& model, Transform* parent,
                             const MeshAttachFn& attach, std::string rootName) {
    if (rootName.empty()) rootName = std::filesystem::path(model.assetPath).stem().string();
    if (rootName.empty()) rootName = "Model";
    // The tree is built inside one activation batch so that components added later see a
    // finished hierarchy.
    world.BeginActivationBatch();
    GameObject* root = world.CreateObject(rootName, parent);
    std::vector<GameObject*> objects(model.nodes.size(), nullptr);
    // Pushing in reverse makes the stack pop roots, and below them children, in their listed
    // order: roots {4, 7} are stacked as 7, 4, so 4 comes off first.
    std::vector<int> stack(model.roots.rbegin(), model.roots.rend());
    std::vector<Transform*> parents(model.nodes.size(), &root->transform());
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        const ModelNode& node = model.nodes[n];
        GameObject* go = world.CreateObject(node.name, parents[n]);
        go->transform().SetLocalPositionAndRotation(node.position, node.rotation);
        go->transform().SetLocalScale(node.scale);
        objects[n] = go;
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            parents[*it] = &go->transform();
            stack.push_back(*it);
        }
    }
    world.EndActivationBatch();
    if (!attach) return root;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        // Nodes not reachable from the roots were not created and are still null here.
        if (!objects[n] || node.mesh < 0) continue;
        std::vector<Transform*> bones;
        // A joint without an object gets a null entry, which keeps bones in step with the joint
        // order.
        if (node.skin >= 0)
            for (int j : model.skins[node.skin].joints)
                bones.push_back(objects[j] ? &objects[j]->transform() : nullptr);
        attach(ModelMeshInstance{*objects[n], model.meshes[node.mesh], model.materials,
                                 std::move(bones)});
    }
    return root;
}

}  // namespace sortie
