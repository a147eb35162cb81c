#pragma once
// What the character, its damage model and its camera rig ask of the character's inventory.
// The inventory's module builds on the character's, so they reach it through this interface,
// which InventoryManager implements.
#include <memory>

#include "engine/ui/sprite.h"
#include "src/character/aim_sight_query.h"
#include "src/character/crosshair_query.h"

namespace sortie {

class GameObject;
class HeldWeaponLink;

class InventoryLink {
public:
    virtual ~InventoryLink() = default;

    // The held weapon's controller as the damage model sees it; null with bare hands or none.
    virtual HeldWeaponLink* HeldWeaponForDamage() const = 0;
    // Whether the current entry is the bare hands.
    virtual bool BareHandsCurrent() const = 0;
    // Whether a weapon (not the bare hands) is current.
    virtual bool HasAnyWeapon() const = 0;
    // The punch: its damage per blow and its picture for the kill notice (may be null).
    virtual float PunchDamage() const = 0;
    // Whether the current swing reaches `victim` for the first time; recorded, so that one
    // swing hurts a victim once, whichever fist lands and however often.
    virtual bool PunchReaches(GameObject& victim) = 0;
    virtual std::shared_ptr<ui::Texture> PunchImage() const = 0;
    // Hides the character's own canvas (death, the lobby preview, a training dummy).
    virtual void HideCanvas() = 0;
    // Shows or hides that canvas (a pause, a switch of character).
    virtual void ShowCanvas(bool on) = 0;
    // Hides the held weapon's aim texture (shown only while aiming through it).
    virtual void HideAimTexture() = 0;
    // Ends the aim at once where there is one: the held weapon's, or the bare hands' zoom
    // (control leaves the character).
    virtual void EndAim() = 0;
    // The hands' IK blends in again from nothing (a change of view).
    virtual void ResetHandsIK() = 0;
    // Death: the inventory stops and the held weapon is destroyed. Revival: it runs again.
    virtual void Disarm() = 0;
    virtual void Rearm() = 0;
    // The crosshair's view of what is held; nothing held by default.
    virtual CrosshairQuery Crosshair() const { return {}; }
    // The zoom's view of the held weapon's aim and sight; nothing held by default.
    virtual AimSightQuery AimSight() const { return {}; }
};

}  // namespace sortie
