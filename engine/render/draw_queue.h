#pragma once
// What one camera draws this frame, without touching the GPU: the renderers, particle systems
// and decals it sees (collect), minus meshes outside its view (cull), in draw order (sort).
// The GL renderer draws the result; tests check culling and order without a window.
#include <memory>
#include <vector>

#include "engine/math/mathx.h"
#include "engine/render/ribbon.h"

namespace sortie {

class Camera;
struct Frustum;
class Material;
class Mesh;
class Renderer;
class RenderSystem;
class SkinnedMeshRenderer;
struct RenderStats;
struct SubMesh;

struct DrawItem {
    enum Kind { MeshKind, EffectKind, DecalKind } kind = MeshKind;
    const Renderer* renderer = nullptr;  // null for particles and decals
    std::shared_ptr<Mesh> mesh;
    const Material* material = nullptr;
    Mat4 model{1};
    bool skinned = false;
    const SkinnedMeshRenderer* skin = nullptr;
    const SubMesh* sub = nullptr;
    int queue = 0;       // the material's render queue (lower draws first)
    float distance = 0;  // metres from the eye: mesh bounds' centre, first effect vertex
    EffectGeometry geometry;
    bool particles = false;  // an EffectKind item of a particle system
};

struct DrawQueueInput {
    const RenderSystem* system = nullptr;
    const Material* effectDefault = nullptr;  // for lines, trails and particles without one
    bool effects = true;                      // the quality level draws particles and decals
};

// True when a mesh with `model` lies wholly outside the frustum (its bounds' sphere, scaled by
// the largest axis of `model`). Skinned meshes are never culled: they move with their bones.
bool CulledByFrustum(const Frustum& frustum, const Mat4& model, const Mesh& mesh);

// Everything `camera` draws, one item per submesh, culled meshes counted in stats.culled and
// effects in stats.effects. Unsorted.
std::vector<DrawItem> CollectDrawItems(const DrawQueueInput& in, const Camera& camera,
                                       RenderStats& stats);

// Render queue order; from kQueueTransparentFrom up, back to front; ties keep their order.
void SortDrawItems(std::vector<DrawItem>& items);

}  // namespace sortie
