// The head-up weapon panel of the local character, and the fading of the flash blinding.
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/math/mathx.h"
#include "src/character/controller.h"
#include "src/game/ui_manager.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/wheel_display.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

constexpr Vec4 kAmmoLeft{1, 1, 1, 1};
constexpr Vec4 kAmmoOut{1, 0.25f, 0.2f, 1};
constexpr float kFlashHoldSeconds = 2;   // the blinding holds this long before it fades
constexpr float kFlashFadeRate = 0.5f;   // Lerp factor per second of the fade
constexpr float kFlashGoneAlpha = 0.01f;

}  // namespace

// Refreshes the ammo text and the weapon picture from the held weapon. Without a current attack,
// as with bare hands, the text keeps its last content.
void InventoryManager::WeaponDisplayStep() {
    sortie::Controller* c = Controller.get();
    auto* ui = c ? c->UIManager.As<UIManager>().get() : nullptr;
    if (!ui) return;
    UIHelper::CharacterUI& hud = ui->CharacterUI;
    const sortie::WeaponController* w = HeldWeapon();
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    if (ui::Text* text = hud.WeaponAmmo.get(); text && a) {
        text->color = a->curAmmo > 0 ? kAmmoLeft : kAmmoOut;
        text->SetText(inventory::AmmoText(*a, "Melee"));
    }
    // The ammo text is still refreshed while the wheel is open; only the picture is left alone.
    if (WheelOpen()) return;
    if (ui::RawImage* picture = hud.WeaponAmmoImagePlaceholder.get()) {
        if (w || BareHandsCurrent()) {
            picture->texture = w ? w->WeaponImage : FistIcon;
            // Without a texture the picture is made fully transparent, so no blank white rectangle
            // shows.
            picture->color = {1, 1, 1, picture->texture ? 1.0f : 0.0f};
        }
    }
}

void InventoryManager::FlashFadeStep(float dt) {
    flashTimeout += dt;
    ui::Image* flash = FlashImage.get();
    if (flashTimeout <= kFlashHoldSeconds || !flash || !flash->gameObject().activeSelf()) return;
    const float alpha = mathx::Lerp(flash->color.a, 0.0f, dt * kFlashFadeRate);
    flash->color = {1, 1, 1, alpha};
    // Each step removes only a fraction of what is left (a dt of 0.02 takes alpha from 1 to 0.99),
    // so alpha would only creep toward zero; this threshold ends the fade.
    if (alpha <= kFlashGoneAlpha) {
        flash->color.a = 0;
        flash->gameObject().SetActive(false);
    }
    // Passed after the cutoff above, so the last step hands on exactly 0.
    FadeFlashBlur(flash->color.a);
}

}  // namespace sortie
