// The crosshair of the held weapon's current attack on the camera rig's five part images, and
// what the rig's crosshair step asks of the inventory.
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

// Pixels of the top-down cursor shown in place of the middle part.
constexpr float kCursorSize = 70;

void ShowPart(ui::Image* part, const std::shared_ptr<ui::Sprite>& sprite, float size) {
    if (!part) return;
    part->sprite = sprite;
    if (auto* rect = part->GetComponent<ui::RectTransform>()) rect->SetSizeDelta({size, size});
}

}  // namespace

void InventoryManager::SetCrosshair() {
    sortie::Controller* c = Controller.get();
    sortie::WeaponController* w = HeldWeapon();
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    if (!c || c->AdjustmentScene || !a) return;
    auto* rig = c->CameraController.As<CameraController>().get();
    if (!rig) return;
    const float size = a->CrosshairSize;
    ShowPart(rig->upPart.get(), a->UpPart, size);
    ShowPart(rig->downPart.get(), a->DownPart, size);
    ShowPart(rig->leftPart.get(), a->LeftPart, size);
    ShowPart(rig->rightPart.get(), a->RightPart, size);
    ui::Image* middle = rig->middlePart.get();
    const auto& cursor = c->CameraParameters.CursorImage;
    if (c->TypeOfCamera == CharacterHelper::CameraType::TopDown && cursor)
        ShowPart(middle, cursor, kCursorSize);
    else
        ShowPart(middle, a->MiddlePart, size);
    if (middle)
        if (auto* outline = middle->GetComponent<ui::Outline>()) outline->SetEnabled(true);
    // Shown afresh, the right part takes its new look at once.
    if (ui::Image* right = rig->rightPart.get()) {
        right->gameObject().SetActive(false);
        right->gameObject().SetActive(true);
    }
}

}  // namespace sortie

namespace sortie {

CrosshairQuery InventoryManager::CrosshairState() const {
    using WeaponsHelper::TypeOfAttack;
    CrosshairQuery q;
    q.pickUp = isPickUp;
    q.wheelOpen = WheelOpen();
    const CharacterHelper::Weapon* entry = CurrentEntry();
    q.armedEntry = entry && !entry->fistAttack;
    const sortie::WeaponController* w = HeldWeapon();
    const WeaponsHelper::Attack* a = w ? w->CurrentAttack() : nullptr;
    if (!a) return q;
    q.weaponHeld = true;
    q.wallBlocked = w->DetectObject;
    q.reloading = w->isReloadEnabled;
    q.aimingThrow = w->isAimEnabled && (a->AttackType == TypeOfAttack::Grenade ||
                                        a->AttackType == TypeOfAttack::GrenadeLauncher);
    q.sight = CrosshairQuery::Sight(int(a->sightType));
    q.partsPositions = a->crosshairPartsPositions;
    return q;
}

}  // namespace sortie
