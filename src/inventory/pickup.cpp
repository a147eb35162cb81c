// Pick-up items: how an item lies in the level and what collecting it gives.
#include "src/inventory/pickup.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/weapons/weapon_controller.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

// A null clip or a character without an AudioSource just gives silence, so callers can pass
// optional clips unchecked.
void PlayOn(GameObject& character, const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (auto* audio = character.GetComponent<AudioSource>()) audio->PlayOneShot(clip);
}

// An ammunition item of `ammoType` fits the weapon: every weapon for "", else a weapon whose
// current attack takes that type and that has no melee attack.
bool AmmoFits(const WeaponController& weapon, const std::string& ammoType) {
    if (ammoType.empty()) return true;
    const WeaponsHelper::Attack* current = weapon.CurrentAttack();
    // Only the current attack's type is compared, so a weapon that takes this type on another of
    // its attacks is refused for now.
    if (!current || current->AmmoType != ammoType) return false;
    for (const WeaponsHelper::Attack& a : weapon.Attacks)
        if (a.AttackType == TypeOfAttack::Melee) return false;
    return true;
}

}  // namespace

void PickUp::OnEnable() {
    if (auto* body = GetComponent<Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
    // GetComponent may return the trigger box itself when the item is enabled again; without the
    // comparison that box would be made solid.
    if (auto* box = GetComponent<BoxCollider>(); box && box != pickUpArea.get()) box->isTrigger = false;
    // An existing area is kept, so enabling the item twice does not stack a second trigger box on
    // it.
    if (Method == PickUpMethod::Collider && !pickUpArea) {
        auto* area = gameObject().AddComponent<BoxCollider>();
        area->size = ColliderSize;
        area->isTrigger = true;
        pickUpArea = area;
    }
    // A weapon lying here is not held by anyone: its controller waits for the collector (and,
    // disabled, keeps its damage volumes off).
    if (PickUpType == TypeOfPickUp::Weapon)
        if (auto* weapon = GetComponent<WeaponController>(); weapon && weapon->enabled()) weapon->SetEnabled(false);
    if (pickUpId.empty())
        Log::Warning("(PickUp) [pickUpId] is empty: online matches cannot tell this item apart.",
                     &gameObject());
}

// Both ways of collecting, contact and ray, end here. The Controller, the inventory and a weapon's
// slot are checked before anything is handed out, so a refusal at this stage leaves item and
// character unchanged.
void PickUp::PickUpObject(GameObject& character) {
    auto* controller = character.GetComponent<Controller>();
    if (!controller) return;
    auto* inventory = character.GetComponent<InventoryManager>();
    if (!inventory) {
        Log::Error("(PickUp) The character has no [InventoryManager]; nothing is collected.", &character);
        return;
    }
    if (PickUpType == TypeOfPickUp::Weapon && (Slots < kFirstSlot || Slots > kLastSlot)) {
        // Taking it would leave a live weapon in the hand that no slot holds.
        Log::Error("(PickUp) [Slots] is " + std::to_string(Slots) +
                       "; a weapon goes to slot 1 to 8. The item stays where it is.",
                   &gameObject());
        return;
    }
    switch (PickUpType) {
        case TypeOfPickUp::Weapon: GiveWeapon(character, *controller, *inventory); break;
        case TypeOfPickUp::Ammo: GiveAmmo(character, *inventory); break;
        case TypeOfPickUp::Health: GiveHealth(character, *inventory); break;
        default:
            Log::Error("(PickUp) [PickUpType] is none of Health, Ammo and Weapon; nothing is collected.",
                       &gameObject());
            return;
    }
    target = &character;
}

// Unlike a kit, the item is not destroyed: the same object goes into the right hand and becomes
// the carried weapon.
void PickUp::GiveWeapon(GameObject& character, Controller& controller, InventoryManager& inventory) {
    auto* weapon = GetComponent<WeaponController>();
    if (!weapon) {
        Log::Error("(PickUp) A weapon item needs its [WeaponController]; nothing is collected.",
                   &gameObject());
        return;
    }
    // The trigger box belongs to the lying item only; clearing the reference lets a later OnEnable
    // build a new one.
    if (BoxCollider* area = pickUpArea.get()) world().Destroy(area);
    pickUpArea = {};
    // Contact and ray collecting both skip a disabled PickUp, so a carried weapon cannot be
    // collected again.
    SetEnabled(false);
    gameObject().transform().SetParent(controller.BodyObjects.RightHand.get(), false);
    // The owner links are set before the weapon controller is enabled, so it starts with its
    // character and inventory known.
    weapon->Controller = &controller;
    weapon->WeaponManager = &inventory;
    weapon->PickUpWeapon = false;
    weapon->SetEnabled(true);
    // Slots counts from 1 and the inventory from 0: Slots 3 becomes index 2. The range check in
    // PickUpObject keeps the result within 0..7.
    PlaceWeaponInInventory(Slots - 1, inventory, controller);
    PlayOn(character, weapon->PickUpWeaponAudio);
}

void PickUp::GiveAmmo(GameObject& character, InventoryManager& inventory) {
    // The id travels with the kit because UseAmmoKit uses it to find and remove the other copies.
    const CharacterHelper::Kit kit{.AddedValue = ammo_add, .Image = KitImage, .PickUpId = pickUpId,
                                   .ammoType = ammoType};
    bool given = false;
    for (CharacterHelper::InventorySlot& slot : inventory.slots)
        for (CharacterHelper::Weapon& entry : slot.weaponSlotInGame) {
            const GameObject* object = entry.weapon.get();
            const auto* weapon = object ? object->GetComponent<WeaponController>() : nullptr;
            if (!weapon || !AmmoFits(*weapon, ammoType)) continue;
            // Each fitting weapon gets the full kit, not a share: with ammo_add 20 and two fitting
            // weapons, both list a kit of 20, and using one spends the other when the item has an
            // id.
            entry.WeaponAmmoKits.push_back(kit);
            given = true;
        }
    PlayOn(character, PickUpAudio);
    // No carried weapon takes it yet: the kit waits for one of its type.
    if (!given) inventory.ReserveAmmo.push_back(kit);
    if (BoxCollider* area = pickUpArea.get()) world().Destroy(area);
    world().Destroy(&gameObject());
}

void PickUp::GiveHealth(GameObject& character, InventoryManager& inventory) {
    // Health does not change here; the kit waits in the list until UseHealthKit adds its value. It
    // carries no id, since just one copy is made.
    inventory.HealthKits.push_back({.AddedValue = health_add, .Image = KitImage});
    // The sound plays on the collector because the item is destroyed right after.
    PlayOn(character, PickUpAudio);
    if (BoxCollider* area = pickUpArea.get()) world().Destroy(area);
    world().Destroy(&gameObject());
}

}  // namespace sortie
