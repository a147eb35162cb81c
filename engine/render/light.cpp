/*
 * Keeps the light registered with the world's RenderSystem while enabled; disabling copes with
 * that system being absent.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace sortie {

void Light::OnEnable() {
    world().System<RenderSystem>().Register(this);
}
void Light::OnDisable() {
    if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace sortie
