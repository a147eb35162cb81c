/*
 * Builds the list of things one camera draws and puts it in drawing order. CollectDrawItems walks
 * the registered renderers, then the particle systems and decals, and turns each visible one into
 * items with a material, a queue and either a mesh or freshly built geometry. SortDrawItems is a
 * separate step to run afterwards, and it relies on the queue and distance filled in here. Items
 * hold plain pointers to renderers and materials, so the list must not outlive them.
 */
#include "engine/render/draw_queue.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/decal_projector.h"
#include "engine/render/frustum.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"

namespace sortie {
namespace {

const Material& DefaultMaterial() {
    // One shared instance that lives until the program ends, so items can keep its address.
    static const Material kDefault;
    return kDefault;
}

const Material* MaterialAt(const Renderer& r, size_t i) {
    if (r.materials.empty()) return &DefaultMaterial();
    // Submeshes beyond the end of the list reuse its last entry: with two materials, submesh 3
    // gets the second. An empty slot falls back to the default.
    const auto& m = r.materials[std::min(i, r.materials.size() - 1)];
    return m ? m.get() : &DefaultMaterial();
}

// A line or a trail: camera-facing geometry in a transparent queue.
template <class Effect>
void AddRibbon(const Effect& effect, const Renderer& r, const Material* effectDefault,
               const Vec3& eye, std::vector<DrawItem>& items) {
    DrawItem it;
    it.kind = DrawItem::EffectKind;
    it.renderer = &r;
    it.material = r.sharedMaterial() ? r.sharedMaterial().get() : effectDefault;
    // Raises the queue to at least the transparent range, so even an opaque material's ribbon is
    // drawn after solid surfaces and sorted by distance.
    it.queue = std::max(it.material->effectiveRenderQueue(), kQueueTransparentFrom);
    effect.BuildGeometry(eye, it.geometry);
    // A ribbon without triangles adds no item; leaving here also comes before the first vertex is
    // read.
    if (it.geometry.indices.empty()) return;
    it.distance = glm::length(it.geometry.vertices[0].position - eye);
    items.push_back(std::move(it));
}

void AddMesh(Renderer& r, const Frustum& frustum, const Vec3& eye, std::vector<DrawItem>& items,
             RenderStats& stats) {
    std::shared_ptr<Mesh> mesh;
    bool skinned = false;
    const SkinnedMeshRenderer* skin = nullptr;
    if (auto* mr = dynamic_cast<MeshRenderer*>(&r)) {
        if (auto* mf = mr->GetComponent<MeshFilter>()) mesh = mf->sharedMesh;
    } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(&r)) {
        mesh = sr->sharedMesh;
        // A skinned renderer that cannot skin at the moment is treated like a static mesh, and so
        // can be culled.
        skinned = sr->CanSkin();
        skin = sr;
    }
    if (!mesh) return;
    const Mat4& model = r.transform().localToWorldMatrix();
    if (!skinned && CulledByFrustum(frustum, model, *mesh)) {
        ++stats.culled;
        return;
    }
    const Vec3 centre = Vec3(model * Vec4(mesh->bounds().center, 1));
    const float dist = glm::length(centre - eye);
    const auto& subs = mesh->data.subMeshes;
    // A mesh without submeshes still gives one item, with a null sub.
    const size_t nsub = std::max<size_t>(1, subs.size());
    for (size_t i = 0; i < nsub; ++i) {
        DrawItem it;
        it.renderer = &r;
        it.mesh = mesh;
        it.material = MaterialAt(r, i);
        it.model = model;
        it.skinned = skinned;
        it.skin = skin;
        // Points into the mesh's own list; the shared pointer in the same item keeps that mesh
        // alive.
        it.sub = subs.empty() ? nullptr : &subs[i];
        it.queue = it.material->effectiveRenderQueue();
        it.distance = dist;
        items.push_back(std::move(it));
    }
}

}  // namespace

bool CulledByFrustum(const Frustum& frustum, const Mat4& model, const Mesh& mesh) {
    const Vec3 centre = Vec3(model * Vec4(mesh.bounds().center, 1));
    // The columns of the upper 3x3 are the scaled axes. With lengths 1, 3 and 2 the radius is
    // multiplied by 3, so the sphere still covers a mesh stretched along one axis.
    const float scale = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return !frustum.Intersects(centre, glm::length(mesh.bounds().extents) * scale);
}

std::vector<DrawItem> CollectDrawItems(const DrawQueueInput& in, const Camera& cam,
                                       RenderStats& stats) {
    const Frustum frustum = Frustum::FromViewProjection(cam.viewProjectionMatrix());
    const Vec3 eye = cam.transform().position();
    std::vector<DrawItem> items;
    for (Renderer* r : in.system->renderers()) {
        if (!RenderSystem::Draws(cam, *r)) continue;
        if (auto* lr = dynamic_cast<LineRenderer*>(r))
            AddRibbon(*lr, *r, in.effectDefault, eye, items);
        else if (auto* tr = dynamic_cast<TrailRenderer*>(r))
            AddRibbon(*tr, *r, in.effectDefault, eye, items);
        else
            AddMesh(*r, frustum, eye, items, stats);
    }
    // Lines and trails were added above, so they are drawn even with effects turned off.
    if (!in.effects) return items;
    for (ParticleSystem* ps : in.system->particleSystems()) {
        if (!ps->isActiveAndEnabled() || !cam.Draws(ps->gameObject().layer())) continue;
        if (ps->particleCount() == 0) continue;
        DrawItem it;
        it.kind = DrawItem::EffectKind;
        it.particles = true;
        it.material = ps->material ? ps->material.get() : in.effectDefault;
        it.queue = std::max(it.material->effectiveRenderQueue(), kQueueTransparentFrom);
        ps->BuildGeometry(eye, cam.transform().up(), it.geometry);
        it.distance = glm::length(ps->transform().position() - eye);
        items.push_back(std::move(it));
        ++stats.effects;
    }
    for (DecalProjector* d : in.system->decals()) {
        if (!d->isActiveAndEnabled() || !cam.Draws(d->gameObject().layer())) continue;
        DrawItem it;
        it.kind = DrawItem::DecalKind;
        // Unlike the other kinds, a decal may keep a null material, so whoever draws the items has
        // to check for it.
        it.material = d->material ? d->material.get() : nullptr;
        it.queue = kQueueAlphaTest + 1;  // after opaque surfaces, before transparent ones
        d->BuildGeometry(it.geometry);
        items.push_back(std::move(it));
        ++stats.effects;
    }
    return items;
}

void SortDrawItems(std::vector<DrawItem>& items) {
    // Below the transparent range, items of one queue compare as equal and the stable sort keeps
    // them as collected. Above it, an item 8 metres away comes before one at 3, so that blending
    // layers correctly.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue >= kQueueTransparentFrom) return a.distance > b.distance;  // back to front
        return false;
    });
}

}  // namespace sortie
