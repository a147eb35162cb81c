// Dropping the held weapon into the world: it falls as a physical body and becomes a
// pick-up that may be looked at and collected again after a second.
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "src/camera/camera_controller.h"
#include "src/character/controller.h"
#include "src/game/helper.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/pickup.h"
#include "src/inventory/slot_search.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

constexpr float kDropSpeed = 5;         // m/s along the view
constexpr float kPickUpReach = 10;      // metres, the dropped weapon's Raycast reach
constexpr float kDropLockSeconds = 1;   // no second drop, and no pick-up of this one, before

// Where the local character throws its weapon: along the view, or in the locked top-down
// view level from the hips toward the aim point.
Vec3 DropVelocity(const Controller& c) {
    const Transform* view = c.thisCamera ? &c.thisCamera->transform() : nullptr;
    if (c.TypeOfCamera != CharacterHelper::CameraType::TopDown)
        return view ? view->forward() * kDropSpeed : Vec3(0);
    if (!c.CameraParameters.LockCamera) return view ? view->up() * kDropSpeed : Vec3(0);
    const auto* rig = c.CameraController.As<CameraController>().get();
    const Transform* hips = c.BodyObjects.Hips.get();
    const Transform* lookAt = rig ? rig->BodyLookAt.get() : nullptr;
    if (!hips || !lookAt) return Vec3(0);
    Vec3 d = mathx::Normalized(lookAt->position() - hips->position());
    d.y = 0;
    return d;
}

}  // namespace

bool InventoryManager::CanDropWeapon(bool getNewWeapon) const {
    const sortie::Controller* c = Controller.get();
    const sortie::WeaponController* w = HeldWeapon();
    if (!c || !w || !currentWeapon) return false;
    if (c->isMultiplayerCharacter) return true;  // a remote copy follows its owner
    if (c->isPause || weapons::CameraPaused(c) || c->AdjustmentScene) return false;
    if (!canDropWeapon || !hasAnyWeapon || BareHandsCurrent() || !hasWeaponTaken) return false;
    if (getNewWeapon && (w->isAimEnabled || w->isReloadEnabled)) return false;
    const WeaponsHelper::Attack* a = w->CurrentAttack();
    return !(a && a->AttackType == WeaponsHelper::TypeOfAttack::Grenade);
}

bool InventoryManager::DropWeapon(bool getNewWeapon) {
    if (!CanDropWeapon(getNewWeapon)) return false;
    sortie::Controller& c = *Controller;
    sortie::WeaponController& w = *HeldWeapon();
    GameObject& weapon = w.gameObject();
    const bool remote = c.isMultiplayerCharacter;

    // Let go of it.
    if (w.DropWeaponAudio)
        if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(w.DropWeaponAudio);
    Helper::ChangeLayersRecursively(weapon.transform(), "Default");
    WeaponController = {};
    currentWeapon = {};
    w.SetEnabled(false);

    // It becomes a Raycast pick-up of its slot with a new id. The pick-up stays off until the
    // lock is over, whether it is new or came with the weapon (the weapon's earlier pick-up
    // keeps no old id, method or slot). Added while the weapon is inactive, so that it does
    // not run its activation under its default method.
    auto* pickUp = weapon.GetComponent<PickUp>();
    if (!pickUp) {
        weapon.SetActive(false);
        pickUp = weapon.AddComponent<PickUp>();
        pickUp->SetEnabled(false);
        weapon.SetActive(true);
    }
    pickUp->SetEnabled(false);
    pickUp->PickUpType = PickUp::TypeOfPickUp::Weapon;
    pickUp->Method = PickUp::PickUpMethod::Raycast;
    pickUp->distance = int(kPickUpReach);
    pickUp->Slots = currentSlot + 1;
    if (!remote) DropIdMultiplayer = Helper::GeneratePickUpId();
    pickUp->pickUpId = DropIdMultiplayer;
    if (!remote) DropDirection = DropVelocity(c);

    // It falls. Whichever collider it has is made solid again (held, it was a trigger).
    if (auto* box = weapon.GetComponent<BoxCollider>()) box->isTrigger = false;
    if (auto* sphere = weapon.GetComponent<SphereCollider>()) sphere->isTrigger = false;
    weapon.transform().SetParent(nullptr, true);
    if (auto* body = weapon.GetComponent<Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
        // The swept sphere of continuous collision is centred on the body's origin, which for
        // a weapon is its grip, off its collider's centre: lying on the floor the sphere can
        // touch it before the collider does and hold the weapon hovering. A drop is too slow
        // (a few metres a second) to pass through a floor without it.
        body->continuousCollision = false;
        body->SetVelocity(DropDirection);
        // Thrown from the hands, it starts among the thrower's own body parts (the arms
        // holding the next weapon): it must not land on them.
        for (Rigidbody* part : c.gameObject().GetComponentsInChildren<Rigidbody>())
            if (part != body) Physics::IgnoreCollision(*body, *part);
    }

    // Out of the slot; its ammunition kits wait in the reserve for a weapon of their kind.
    auto& slot = slots[size_t(currentSlot)];
    const int index = slot.currentWeaponInSlot;
    auto& kits = slot.weaponSlotInGame[size_t(index)].WeaponAmmoKits;
    ReserveAmmo.insert(ReserveAmmo.end(), kits.begin(), kits.end());
    slot.weaponSlotInGame.erase(slot.weaponSlotInGame.begin() + index);

    // The next entry of the slot, else the next weapon anywhere; or the bare hands.
    const int next =
        getNewWeapon ? CharacterHelper::FindWeapon(slots, currentSlot, index, true) : -1;
    slot.currentWeaponInSlot = next >= 0 ? next : 0;
    if (next >= 0 && slot.weaponSlotInGame[size_t(next)].fistAttack)
        HandsOnly(false);
    else if (next >= 0)
        Switch(currentSlot, false, false);
    else if (getNewWeapon)
        FindWeapon(true, false);
    else
        HandsOnly(false);

    if (!remote) {
        canDropWeapon = false;
        droppedPickUp_ = Ref<PickUp>(pickUp);
        StopRoutine(dropLockRoutine_);
        dropLockRoutine_ = StartRoutine([](InventoryManager* self) -> Routine {
            co_await Wait(kDropLockSeconds);
            self->EndDropLock();
        }(this));
    } else {
        pickUp->SetEnabled(true);
    }
    return true;
}

void InventoryManager::EndDropLock() {
    if (PickUp* pickUp = droppedPickUp_.get()) pickUp->SetEnabled(true);
    droppedPickUp_ = {};
    canDropWeapon = true;
}

}  // namespace sortie
