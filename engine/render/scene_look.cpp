/*
 * Swaps a scene's render settings into the RenderSystem on Awake and puts the saved ones back on
 * destruction.
 */
#include "engine/render/scene_look.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace sortie {

void SceneLook::Awake() {
    if (!settings.Validate())
        Log::Warning("(SceneLook) out-of-range settings were clamped", this);
    RenderSystem& render = world().System<RenderSystem>();
    replaced_ = render.settings();
    render.settings() = settings;
    applied_ = true;
}

void SceneLook::OnDestroy() {
    // Without a prior Awake, replaced_ holds nothing saved and must not be written back.
    if (applied_) world().System<RenderSystem>().settings() = replaced_;
    applied_ = false;
}

}  // namespace sortie
