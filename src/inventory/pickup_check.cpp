// Collecting pick-ups: by walking into an item's trigger box, and by looking at an item in
// reach and pressing the pick-up control.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/game/action_polling.h"
#include "src/game/helper.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/pickup.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

constexpr float kPickUpRayLength = 100;  // metres

PickUp* PickUpOf(const Collider* collider) {
    return collider ? collider->gameObject().GetComponent<PickUp>() : nullptr;
}

bool CameraPaused(const Controller& c) {
    const auto* rig = c.CameraController.As<CameraController>().get();
    return rig && rig->cameraPause;
}

// The character's hands are free to pick up: bare hands, or a weapon that is held (taken),
// not aimed in first person and not reloading.
bool HandsFree(const InventoryManager& inventory, const Controller& c) {
    const WeaponController* weapon = inventory.HeldWeapon();
    if (!weapon || !weapon->isActiveAndEnabled()) return true;
    const bool aimingFirstPerson =
        weapon->isAimEnabled && c.TypeOfCamera == CharacterHelper::CameraType::FirstPerson;
    return !aimingFirstPerson && !weapon->isReloadEnabled && inventory.hasWeaponTaken;
}

}  // namespace

void InventoryManager::PickUpByContact(Collider& other) {
    PickUp* item = PickUpOf(&other);
    if (!item || !item->enabled() || item->Method != PickUp::PickUpMethod::Collider) return;
    if (!GetComponent<sortie::Controller>()) return;
    const std::string id = item->pickUpId;
    item->PickUpObject(gameObject());
    currentPickUpId = id;
}

void InventoryManager::CheckPickUp() {
    sortie::Controller* c = Controller.get();
    if (!c) return;
    if (c->isPause || CameraPaused(*c) || c->TypeOfCamera == CharacterHelper::CameraType::TopDown)
        return;
    if (!HandsFree(*this, *c)) {
        isPickUp = false;
        return;
    }
    const GameObject* camera = c->thisCamera.get();
    if (!camera) return;
    const Transform& view = camera->transform();
    RaycastHit hit;
    PickUp* item = nullptr;
    if (Physics::Raycast(view.position(), view.forward(), hit, kPickUpRayLength, Helper::layerMask()))
        item = PickUpOf(hit.collider);
    // Only an item that can be taken from here shows the prompt; the sky, a wall or an item
    // out of reach clear it, so a prompt left from an earlier look cannot block attacks.
    if (!item || !item->isActiveAndEnabled() || item->Method != PickUp::PickUpMethod::Raycast ||
        hit.distance > float(item->distance)) {
        isPickUp = false;
        return;
    }
    isPickUp = true;
    const game::ProjectSettings* settings = c->projectSettings.get();
    const bool pressed =
        (settings && game::ActionPressed(*settings, c->Bindings(), game::Actions::PickUp)) ||
        pickUpUiButton;
    if (!pressed) return;
    const std::string id = item->pickUpId;
    item->PickUpObject(gameObject());
    currentPickUpId = id;
    pickUpUiButton = false;
}

}  // namespace sortie
