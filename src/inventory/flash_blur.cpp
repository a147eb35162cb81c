// The camera's Motion blur of a flash blinding, fading with the white screen.
#include "engine/core/world.h"
#include "engine/math/mathx.h"
#include "engine/render/motion_blur.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"

namespace sortie {

void InventoryManager::FadeFlashBlur(float alpha) {
    const sortie::Controller* c = Controller.get();
    GameObject* camera = c ? c->thisCamera.get() : nullptr;
    Motion* blur = camera ? camera->GetComponent<Motion>() : nullptr;
    if (!blur) return;
    // The smear thins out as sight comes back instead of stopping all at once at the end.
    blur->frameBlending = mathx::Clamp01(alpha);
    if (alpha > 0) return;
    blur->sampleCount = 0;
    blur->frameBlending = 0;
    blur->shutterAngle = 0;
    world().Destroy(blur);
}

}  // namespace sortie
