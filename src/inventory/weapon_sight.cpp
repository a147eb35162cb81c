// The held weapon's sight: what the camera rig's zoom reads of it, and the lens or aim
// picture a switch puts up.
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {

AimSightQuery InventoryManager::AimSight() const {
    AimSightQuery q;
    q.scopeTexture = ScopeScreenTexture;
    q.aimTextureImage = aimTextureImage.get();
    const sortie::WeaponController* w = HeldWeapon();
    if (!w || !w->gameObject().activeInHierarchy()) return q;
    q.weaponHeld = true;
    q.aimSpeed = w->setAimSpeed;
    q.aimHandsSet = w->setHandsPositionsAim;
    q.useAimTexture = w->useAimTexture;
    q.aimTextureDepth = w->aimTextureDepth;
    q.useScope = w->useScope;
    q.scopeDepth = w->scopeDepth;
    return q;
}

void InventoryManager::ShowWeaponSight(sortie::WeaponController& w) {
    if (w.useScope && w.ScopeScreen) {
        auto* lens = w.ScopeScreen->GetComponent<Renderer>();
        if (!lens || lens->materials.empty())
            Log::Warning("(Weapon) <color=yellow>Missing component</color> [ScopeScreen] has no "
                         "renderer with a material to show the scope picture.",
                         &w);
        else {
            // The lens is a window onto the picture: unlit, so the sun does not darken it.
            Material& m = lens->material();
            m.SetRenderTexture("_MainTex", ScopeScreenTexture);
            m.SetShader("Unlit");
        }
    }
    if (w.useAimTexture)
        if (ui::RawImage* image = aimTextureImage.get()) image->texture = w.AimCrosshairTexture;
}

}  // namespace sortie
