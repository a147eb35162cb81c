/*
 * Manages a renderer's first material slot and its place in the world's RenderSystem, where it
 * registers on enable and unregisters on disable.
 */
#include "engine/render/renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace sortie {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
}

Material& Renderer::material() {
    if (materials.empty() || !materials[0]) SetSharedMaterial(std::make_shared<Material>());
    // Compares addresses, so a different material put in the slot later is cloned again on the
    // next call.
    if (materials[0].get() != instance_) {
        materials[0] = materials[0]->Clone();
        materials[0]->name += " (Instance)";
        instance_ = materials[0].get();
    }
    return *materials[0];
}

void Renderer::OnEnable() {
    world().System<RenderSystem>().Register(this);
}
void Renderer::OnDisable() {
    if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace sortie
