#pragma once
// One place that plugs every engine module into scenes: their component types, the loaders of
// their assets, and the "model" entry of scene files (a glTF model instantiated with its
// renderers). Used by the game and by end-to-end tests.
namespace sortie {

// Registers the component types of physics, animation, navigation, rendering, audio and UI
// with the type registry. Idempotent.
void RegisterEngineTypes();

// Registers the asset loaders (Prefab, Model, AnimatorController, Avatar, AnimationClip,
// Texture2D, Material, Mesh, MeshData, AudioClip) and the scene reader's "model" entry:
//   {"name": "Hero", "model": "models/humanoid.gltf", "components": [...]}
// Meshes: "models/x.gltf#MeshName" (or "#0") and "builtin:cube", "builtin:sphere",
// "builtin:capsule", "builtin:cylinder", "builtin:plane", "builtin:quad". Idempotent.
void RegisterEngineAssets();

}  // namespace sortie
