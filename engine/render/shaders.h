#pragma once
// GLSL sources of the built-in programs (GLSL 330 core, kept within what ES 3.0 can do).
namespace sortie::shaders {

extern const char* const kMeshVertex;      // meshes and skinned meshes, lit or unlit
extern const char* const kShadowFragment;  // depth only
extern const char* const kStandardFragment;
extern const char* const kEffectVertex;  // lines, trails, particles, decals, debug lines
extern const char* const kEffectFragment;
// One triangle over the viewport from gl_VertexID alone (draw 3 vertices with an empty vertex
// array): vNdc in -1..1 and vUv in 0..1 over the screen, depth at the far end.
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;  // 2D draw lists in pixels
extern const char* const kOverlayFragment;

}  // namespace sortie::shaders
