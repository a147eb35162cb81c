#pragma once
// InventoryManager: the component on every character that owns its weapons and kits: eight
// weapon slots, each a list of entries with a current one, the health and ammunition kits,
// and the bare-hands attack.
//
// It also runs the local character's inventory wheel (wheel*.cpp), the head-up weapon panel,
// the punch and the fading of the flash blinding.
//
// The character reaches the inventory through InventoryLink, and the weapon it holds through
// WeaponHolderLink.
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/decal_projector.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite.h"
#include "src/character/held_weapon_link.h"
#include "src/character/inventory_link.h"
#include "src/character/inventory_records.h"
#include "src/character/strike_victims.h"
#include "src/weapons/weapon_holder_link.h"

namespace sortie {

class Controller;
class PickUp;
class WeaponController;

class InventoryManager final : public Behaviour, public InventoryLink, public WeaponHolderLink {
public:
    static constexpr const char* kTypeName = "InventoryManager";
    static constexpr int kSlots = 8;  // weapon slots 0..7

    // Carried things.
    std::array<CharacterHelper::InventorySlot, kSlots> slots{};
    std::vector<CharacterHelper::Kit> HealthKits;
    std::vector<CharacterHelper::Kit> ReserveAmmo;  // kits no carried weapon uses yet
    Ref<GameObject> currentWeapon;
    int currentSlot = 0;
    int previousSlot = 0, previousWeaponInSlot = 0;  // selection when the wheel opened
    int currentAmmoKit = 0, currentHealthKit = 0;    // kits shown in the wheel

    // Bare hands.
    float RateOfAttack = 0.7f;  // seconds between punches
    float FistDamage = 20;      // damage of a punch

    // Hands and head IK blends.
    float DebugIKValue = 1;
    float SmoothHeadIKSwitch = 0;
    float SmoothIKSwitch = 0;  // hand IK blend, 0..2; reset on every switch

    float flashTimeout = 0;  // seconds since the character was blinded
    int inventoryTabUp = 0, inventoryTabMiddle = 0, currentInventorySlot = 0;  // editor only
    std::string DropIdMultiplayer;  // pick-up id of the last dropped weapon
    std::string currentPickUpId;    // pick-up id of the last collected pick-up

    bool hasWeaponTaken = false;        // the take animation of the current weapon has ended
    bool hasAnyWeapon = false;          // a weapon (not bare hands) is current
    bool isPickUp = false;              // the view rests on a pick-up in range
    bool pickUpUiButton = false;        // the on-screen pick-up control was pressed
    bool pressInventoryButton = false;  // the wheel is held open rather than toggled
    bool hideAllWeapons = false;        // the pending selection is bare hands

    // Authored parts.
    Ref<ui::Canvas> canvas;  // the character's own canvas; hidden in the lobby preview
    std::shared_ptr<ui::Texture> FistIcon;
    Ref<sortie::LineRenderer> LineRenderer;  // grenade arcs; created when missing
    Ref<DecalProjector> BloodProjector;      // blood decal template
    std::shared_ptr<AnimationClip> HandsIdle, HandsWalk, HandsRun;  // hands without a weapon
    std::vector<std::shared_ptr<AnimationClip>> fistAttackHandsAnimations;
    std::vector<std::shared_ptr<AnimationClip>> fistAttackFullBodyAnimations;
    std::shared_ptr<AudioClip> fistAttackAudio;
    Ref<BoxCollider> LeftHandCollider, RightHandCollider;  // punch triggers
    std::shared_ptr<Material> trailMaterial;               // tracers, and arcs without their own
    std::shared_ptr<Material> trajectoryMaterial;          // the grenade arc's line
    Ref<ui::RawImage> aimTextureImage;  // full-screen image of the weapon's aim texture
    Ref<ui::Image> FlashImage;          // white full-screen image of the flash effect
    // The scope's picture, 1024 x 1024 with a 24-bit depth buffer, made by the wheel set-up:
    // the aim camera draws into it and a scoped weapon's lens shows it.
    std::shared_ptr<RenderTexture> ScopeScreenTexture;

    Vec3 DropDirection{0};               // initial velocity of the last dropped weapon
    Ref<sortie::Controller> Controller;  // the character on the same object
    Ref<Component> WeaponController;     // the current weapon's; none with bare hands
    int weaponId = 0;                    // instance id of the weapon selected last
    int animationIndex = 0, lastAttackAnimationIndex = -1;  // punch clip choice
    float _rateOfAttack = 0;                                // seconds since the last punch
    bool activateMeleeTimer = false;
    bool canChangeWeaponInSlot = false;
    bool closeInventory = false;
    bool hasWeaponChanged = false;
    bool pressedUIInventoryButton = false;
    bool canDropWeapon = true;  // false for 1 s after a drop
    bool setWeaponLayer = true, firstLayerSet = false;
    bool UIButtonAttack = false;
    bool gamepadInput = false;
    bool fistInstance = false;  // the wheel has been set up
    bool activeAimByGamepadButton = false;

    // The type name the weapons register their controller under: an authored template is a
    // weapon only when its root carries a component of this type.
    static constexpr const char* kWeaponControllerType = "WeaponController";
    // Layers 1 and 2 of the character's animator: the first- and third-person hands.
    static constexpr int kFirstPersonHandsLayer = 1;
    static constexpr int kThirdPersonHandsLayer = 2;

    // --- lifecycle (see the note at the top: defined here, the work is in the .cpp files) ---
    // Activation: the slots are filled and the starting entry taken.
    void OnEnable() override { Activate(); }
    // The bare-hands step of the local character, and the punch timer.
    void Update() override { FrameStep(world().time().delta()); }
    // A weapon dropped less than a second ago would otherwise never become a pick-up, nor
    // could anything be dropped again, once the routine that waits for it has stopped.
    void OnDisable() override { EndDropLock(); }
    // The hands IK: blends, "HasWeaponTaken", the hands layers, fingers and look-at (ik_pass.cpp).
    void OnAnimatorIK(int layer) override { IKPass(layer); }

    // --- operations ---
    // Activation, each time the inventory becomes active (activation.cpp).
    void Activate();
    // Fills every slot's weaponSlotInGame from its authored weaponSlotInInspector. The
    // entries of an earlier activation are dropped first (and their weapon copies destroyed),
    // so a character activated again does not hold everything twice.
    void FindWeapons();
    // Steps to the next (plus) or previous usable entry: within the current slot when it
    // holds several, else across the slots, wrapping from 7 to 0 and 0 to 7 (stepping.cpp).
    void FindWeapon(bool plus, bool sendToNetwork);
    // The next/previous input: FindWeapon(plus, true) unless refused (adjustment scene,
    // paused, a weapon still being taken, the animator's "Attack").
    void WeaponUp();
    void WeaponDown();
    // Applies the pending selection: hands only when it is the bare hands.
    void SwitchNewWeapon(bool sendToNetwork);
    // Makes the current entry of `slot` the held weapon: the others put away, its clips in
    // the placeholders, the take animation, the speed of its weight (weapon_switch.cpp).
    void Switch(int slot, bool isGrenade, bool sendToNetwork);
    // The current weapon's clips into the hands placeholders ("_WeaponAttack",
    // "_WeaponIdle", "_WeaponReload", and unless `changeAttack` the walk, run and take).
    void SetWeaponAnimations(bool changeAttack);
    // The crosshair parts of the held weapon's current attack on the camera rig
    // (crosshair.cpp); nothing with bare hands or in the adjustment scene.
    void SetCrosshair();
    // Drops the held weapon (drop.cpp): it falls from the hands as a physical body along the
    // view and becomes a Raycast pick-up of its slot after a second. Refused (false) without a
    // weapon taken, while paused, adjusting, within a second of the last drop, for grenades,
    // and with `getNewWeapon` while aiming or reloading. With `getNewWeapon` the slot's next
    // entry is taken, else the next weapon; without it the hands stay empty.
    bool DropWeapon(bool getNewWeapon);
    // Uses the health kit ("health") or the current weapon's ammunition kit ("ammo") that the
    // wheel shows (kits.cpp).
    void UseKit(const std::string& type);
    // Animation events of the held weapon's clips (weapon_events.cpp): the weapon parented to
    // the "left" or "right" hand, or to the right hand and eased into its preset place
    // ("rightAndPlace"); a casing; the attack sound (the punch's with bare hands); after a
    // throw the next grenade, or the next weapon when none is left.
    void ChangeParent(const std::string& side);
    void SpawnShell();
    void PlayAttackSound();
    void TakeNewGreande();
    // After a throw has begun: once the grenade has left the hand and the throw has played
    // out (at most 3 s), "Attack" is cleared and TakeNewGreande hands over; nothing when the
    // throw is given up for another weapon (grenade_handover.cpp).
    void TakeGrenade();
    // The throw clip's release event: the grenade of a throw under way leaves the hand now
    // instead of at the clip's end.
    void LaunchGrenade();
    // Registers the events above by name for the animator.
    void RegisterWeaponEvents();
    // Puts every weapon away and gives the hands their own clips (hands_only.cpp).
    void HandsOnly(bool sendToNetwork);
    // Clears the eight weapon bools of the animator ("Aim", "TakeWeapon", "Attack", "Reload",
    // "Pause", "HasWeaponTaken", "CanWalkWithWeapon", "NoWeapons"), each only when the
    // animator has it as a bool.
    void ResetAnimatorParameters();
    // Deactivates the weapon object of every entry of all eight slots.
    void NullWeapons();
    // The bare-hands aim: toggles the camera's zoom when WeaponsHelper::CanAim allows it
    // (bare_hands.cpp).
    void Aim();
    // On-screen aim control: with bare hands Aim().
    void UIAim();
    // Ends the animation part of a punch: animator "Attack", "Pause", "MeleeAttack" false.
    void DisablePunchAttack();
    // The next/previous weapon keys, gamepad buttons and mouse wheel, and the drop key, of
    // this frame (switch_input.cpp).
    void PollWeaponInput();
    // Wires the on-screen aim, drop, previous/next weapon, attack and wheel controls of the
    // character's UI to the inventory of the character the UI serves at the time of the touch.
    void WireOnScreenControls();
    // The bare-hands step and the punch timer; dt in seconds.
    void FrameStep(float dt);
    // One IK pass of the animator: the work is done once a frame, in the pass of the
    // character's hands layer (currentAnimatorLayer).
    void IKPass(int layer);

    // --- the inventory wheel (wheel.cpp, wheel_input.cpp, wheel_display.cpp) ---
    // The wheel's root is shown.
    bool WheelOpen() const;
    // Opens the wheel: refused while the held weapon aims through an aim texture, reloads or
    // is still being taken, while paused, in the adjustment scene, or when it is open. The
    // selection is remembered, the camera paused and the on-screen controls but the wheel's
    // hidden.
    void ActivateInventory();
    // Closes the wheel and applies the pending selection: an empty grenade weapon reverts to
    // the selection the wheel opened with; a held weapon that aims is lowered first and the
    // switch follows 0.5 s later; one that reloads finishes the reload first.
    void DeactivateInventory();
    // The wheel's controls while it is open: the gamepad stick and buttons, and which arrows
    // and counts show.
    void CheckInventoryButtons();
    // The pending selection of slot 0..7's current entry; an empty slot is ignored.
    void SelectWeaponInInventory(int slot);
    // Every slot button but `curSlot`'s takes its normal look.
    void DeselectAllSlots(int curSlot);
    // Steps "weapon" (within the current slot), "health" or "ammo" (the kit shown), wrapping.
    void UpInventoryValue(const std::string& type);
    void DownInventoryValue(const std::string& type);
    // The on-screen wheel control: a click toggles; held mode opens on the finger going down
    // and closes on it lifting.
    void UIInventory();
    void UIActivateInventory();
    void UIDeactivateInventory();
    // Opening and closing from the wheel key or the on-screen control, and the open wheel's
    // refresh; each frame on the local character.
    void WheelStep();
    // The head-up weapon display: ammunition text and colour, the weapon's picture.
    void WeaponDisplayStep();
    // The on-screen attack control: finger down / up.
    void UIAttack();
    void UIEndAttack();
    // The bare-hands attack (punch.cpp): both hand colliders on for one swing of RateOfAttack.
    void Punch();
    // Both hand colliders on or off (punch.cpp).
    void SwitchHandColliders(bool on);
    // After 2 s the flash-grenade blinding fades out; dt in seconds.
    void FlashFadeStep(float dt);
    // The camera's Motion blur follows the flash image's `alpha` as it fades, and is removed
    // with the image at 0 (flash_blur.cpp).
    void FadeFlashBlur(float alpha);
    // Instance ids of the weapons whose missing wheel picture has been reported (once each).
    std::vector<uint64_t> reportedMissingImages;

    // The held weapon's controller; null with bare hands or nothing held.
    sortie::WeaponController* HeldWeapon() const;

    // Pick-ups (pickup_check.cpp). The Raycast method, each frame on the local character:
    // isPickUp while the view rests on an item in reach; the pick-up control collects it.
    void CheckPickUp();
    // The Collider method: an enabled item whose trigger the character entered is collected.
    void PickUpByContact(Collider& other);
    void OnTriggerEnter(Collider& other) override { PickUpByContact(other); }
    // The on-screen pick-up control.
    void UIPickUp() { pickUpUiButton = true; }

    // The reload clips' events on the held weapon (reload_events.cpp): "show", "hide",
    // "hideAndCreate"; the old magazine dropped.
    void ChangeMagazineVisibility(const std::string& value);
    void DropMagazine();
    // Registers the two events above by name for the animator.
    void RegisterReloadEvents();

    // The current slot's current entry, or null when the slot has none there.
    const CharacterHelper::Weapon* CurrentEntry() const;
    // The current entry is the bare hands.
    bool BareHandsCurrent() const override {
        const CharacterHelper::Weapon* entry = CurrentEntry();
        return entry && entry->fistAttack;
    }

    // --- what the character asks (InventoryLink) ---
    HeldWeaponLink* HeldWeaponForDamage() const override;  // stepping.cpp
    bool HasAnyWeapon() const override { return hasAnyWeapon; }
    float PunchDamage() const override { return FistDamage; }
    bool PunchReaches(GameObject& victim) override { return punchVictims_.FirstReach(victim); }
    std::shared_ptr<ui::Texture> PunchImage() const override { return FistIcon; }
    void HideCanvas() override { ShowCanvas(false); }
    void ShowCanvas(bool on) override {
        if (ui::Canvas* c = canvas.get()) c->gameObject().SetActive(on);
    }
    void HideAimTexture() override {
        if (ui::RawImage* aim = aimTextureImage.get()) aim->gameObject().SetActive(false);
    }
    void ResetHandsIK() override { SmoothIKSwitch = 0; }
    void EndAim() override;  // bare_hands.cpp
    void Disarm() override {
        SetEnabled(false);
        if (GameObject* held = currentWeapon.get()) world().Destroy(held);
    }
    void Rearm() override { SetEnabled(true); }
    CrosshairQuery Crosshair() const override { return CrosshairState(); }
    AimSightQuery AimSight() const override;
    // A switch to `w` puts up its sight: a scope's lens shows the scope texture, an aim
    // texture goes on the aim image (weapon_sight.cpp).
    void ShowWeaponSight(sortie::WeaponController& w);
    // What Crosshair() answers (crosshair.cpp).
    CrosshairQuery CrosshairState() const;

    // --- what the held weapon asks (WeaponHolderLink) ---
    std::shared_ptr<Material> TracerMaterial() const override { return trailMaterial; }
    DecalProjector* BloodDecal() const override { return BloodProjector.get(); }
    sortie::LineRenderer* ArcLine() const override { return LineRenderer.get(); }
    bool AimsAtPickUp() const override { return isPickUp; }
    // As the "TakeGrenade" event: a disabled or departing inventory takes nothing.
    void HandOverGrenade() override {
        if (enabled() && !destroyPending()) TakeGrenade();
    }
    void Blind() override;  // flash_blur.cpp

    template <class V>
    void Visit(V& v) {
        v("slots", slots);
        v("HealthKits", HealthKits);
        v("ReserveAmmo", ReserveAmmo);
        v("RateOfAttack", RateOfAttack);
        v("FistDamage", FistDamage);
        v("DebugIKValue", DebugIKValue);
        v("inventoryTabUp", inventoryTabUp);
        v("inventoryTabMiddle", inventoryTabMiddle);
        v("currentInventorySlot", currentInventorySlot);
        v("pressInventoryButton", pressInventoryButton);
        v("canvas", canvas);
        v("FistIcon", FistIcon);
        v("BloodProjector", BloodProjector);
        v("HandsIdle", HandsIdle);
        v("HandsWalk", HandsWalk);
        v("HandsRun", HandsRun);
        v("fistAttackHandsAnimations", fistAttackHandsAnimations);
        v("fistAttackFullBodyAnimations", fistAttackFullBodyAnimations);
        v("fistAttackAudio", fistAttackAudio);
        v("LeftHandCollider", LeftHandCollider);
        v("RightHandCollider", RightHandCollider);
        v("trailMaterial", trailMaterial);
        v("trajectoryMaterial", trajectoryMaterial);
        v("aimTextureImage", aimTextureImage);
        v("FlashImage", FlashImage);
    }

private:
    // The next/previous input may step now: not paused, adjusting, attacking, reloading or
    // still taking the held weapon.
    bool CanStepWeapons() const;
    // Layer 2 eases toward `target` (0 or 1) at frame time x 10 and is set exactly once it
    // is within 0.1; a new blend replaces a running one, so two never pull against each
    // other.
    void BlendThirdPersonHandsLayer(float target);
    // The eight slots wrapped into 0..7.
    static int WrapSlot(int slot) { return ((slot % kSlots) + kSlots) % kSlots; }
    bool CanDropWeapon(bool getNewWeapon) const;
    // The second after a drop is over: the dropped weapon's pick-up is on, dropping allowed.
    void EndDropLock();
    Ref<PickUp> droppedPickUp_;
    RoutineId dropLockRoutine_ = 0;
    void UseHealthKit();
    void UseAmmoKit();
    RoutineId layerBlendRoutine_ = 0;
    bool handsOffForStrike_ = false;      // a full-body strike has the hands layers off
    float handsLayerBeforeStrike_ = 1;    // the hands layer's weight when it began
    RoutineId placeRoutine_ = 0;  // the weapon easing into its place in the right hand
    bool presetIndexReported_ = false;  // the held weapon's bad preset index was logged
    RoutineId takeRoutine_ = 0;
    RoutineId wheelSwitchRoutine_ = 0;  // the switch that waits for a lowering or a reload
    Routine SwitchWhenHandsFree(float loweringSeconds);
    void StepInventoryValue(const std::string& type, int delta);
    // The stepped-to slot highlighted alone in the wheel, its weapons redrawn.
    void MarkSlotInWheel();
    // ShowImage of each part named, when the character has its UI.
    void RedrawWheel(std::initializer_list<const char*> parts);
    bool inSlotAxisArmed_ = true;       // the gamepad's in-slot axis returned to rest

    Routine TakeWeapon(float seconds);
    RoutineId takeGrenadeRoutine_ = 0;
    Routine HandOverAfterThrow(Ref<sortie::WeaponController> grenade);
    StrikeVictims punchVictims_;  // whom the current swing has hurt
};

}  // namespace sortie
