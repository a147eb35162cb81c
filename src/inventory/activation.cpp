// Activation and the filling of the slots.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/character/controller.h"
#include "src/inventory/inventory_manager.h"
#include "src/inventory/wheel_setup.h"
#include "src/inventory/weapon_giving.h"

namespace sortie {
namespace {

// The template's root carries a component registered under `typeName`.
bool HasComponentOfType(const GameObject& root, std::string_view typeName) {
    for (const auto& c : root.components())
        if (c->type() && c->type()->name == typeName) return true;
    return false;
}

}  // namespace

void InventoryManager::Activate() {
    Controller = GetComponent<sortie::Controller>();
    RegisterReloadEvents();
    // The lobby preview shows the character only.
    if (Controller && Controller->isCharacterInLobby) {
        if (ui::Canvas* c = canvas.get()) c->gameObject().SetActive(false);
        return;
    }

    // A new activation starts over: no routine, switch or layer blend of the last one runs on.
    StopAllRoutines();
    layerBlendRoutine_ = 0;
    placeRoutine_ = 0;
    RegisterWeaponEvents();
    if (!Controller)
        Log::Error(
            "<color=red>Missing component</color> [Controller]: the inventory needs the "
            "character on its own object.",
            this);
    // The wheel follows the project's hold or toggle mode.
    if (Controller && Controller->projectSettings)
        pressInventoryButton = Controller->projectSettings->PressInventoryButton;
    SmoothIKSwitch = 0;
    hasWeaponTaken = false;
    currentSlot = 0;
    slots[0].currentWeaponInSlot = 0;

    FindWeapons();

    // The grenade arc's line (the engine's lines are always texture-stretched).
    if (!LineRenderer) {
        auto* line = gameObject().AddComponent<sortie::LineRenderer>();
        line->SetEnabled(false);
        line->widthMultiplier = 0.1f;
        // The tracers' faint material is hard to read as an arc; the arc has its own.
        if (const auto& m = trajectoryMaterial ? trajectoryMaterial : trailMaterial) line->materials = {m};
        line->SetPositionCount(50);
        line->castShadows = false;
        line->receiveShadows = false;
        line->widthCurve = AnimationCurve::Linear(0, 0.5f, 1, 1);
        LineRenderer = line;
    }

    // Pick-up and kit sounds play on the character's own source.
    if (!GetComponent<AudioSource>()) gameObject().AddComponent<AudioSource>();
    SwitchHandColliders(false);

    // The wheel's set-up, once, for a character that takes input here.
    if (!fistInstance && Controller && !Controller->isMultiplayerCharacter) {
        CharacterHelper::SetInventoryUI(*Controller, *this);
        fistInstance = true;
    }
    if (Controller && !Controller->isMultiplayerCharacter) WireOnScreenControls();

    // The starting entry: the next usable one after slot 0's first.
    FindWeapon(true, true);

    // The wheel starts closed (the starting entry above leaves no pending selection for it
    // to apply).
    if (Controller && !Controller->isMultiplayerCharacter) DeactivateInventory();
}

void InventoryManager::FindWeapons() {
    hasAnyWeapon = false;

    for (auto& slot : slots) {
        for (const auto& entry : slot.weaponSlotInGame)
            if (GameObject* copy = entry.weapon.get()) world().Destroy(copy);
        slot.weaponSlotInGame.clear();
        slot.currentWeaponInSlot = 0;
    }

    // An online character takes its weapons from the project's loadout (the weapon-slot
    // pairs join with the lobby) and its bare hands from the authored entries; a
    // single-player character takes both from the authored entries.
    const bool online = Controller && Controller->CharacterSync;
    for (auto& slot : slots) {
        for (const auto& authored : slot.weaponSlotInInspector) {
            const Prefab* weapon = authored.weapon.get();
            if (!online) {
                if (!weapon && !authored.fistAttack) continue;  // an empty descriptor
                if (weapon &&
                    (!weapon->root || !HasComponentOfType(*weapon->root, kWeaponControllerType))) {
                    Log::Warning("(Inventory) <color=yellow>Missing component</color> "
                                 "[WeaponController] on the template \"" +
                                     (weapon->root ? weapon->root->name() : std::string("(empty)")) +
                                     "\" of slot " + std::to_string(&slot - slots.data()) +
                                     ": the entry is left out.",
                                 this);
                    continue;  // not a weapon
                }
            }
            if (!online && weapon && weapon->root && Controller)
                WeaponsHelper::InstantiateWeapon(*weapon->root, int(&slot - slots.data()), *this,
                                                 *Controller);
            if (authored.fistAttack) {
                CharacterHelper::Weapon hands;
                hands.fistAttack = true;
                slot.weaponSlotInGame.push_back(std::move(hands));
            }
        }
    }
}

}  // namespace sortie
