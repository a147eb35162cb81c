#pragma once
// InventoryManager: the component on every character that owns its weapons and kits: eight
// weapon slots, each a list of entries with a current one, the health and ammunition kits,
// and the bare-hands attack. Switching, dropping, kits, the wheel and punching come with the
// weapons; the data the character and its UI read is here.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/decal_projector.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite.h"
#include "src/character/inventory_records.h"

namespace sortie {

class Controller;

class InventoryManager final : public Behaviour {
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
    std::shared_ptr<Material> trailMaterial;               // tracers and arcs
    Ref<ui::RawImage> aimTextureImage;  // full-screen image of the weapon's aim texture
    Ref<ui::Image> FlashImage;          // white full-screen image of the flash effect
    std::shared_ptr<ui::Texture> ScopeScreenTexture;  // 1024 x 1024, made by the wheel set-up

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
        v("aimTextureImage", aimTextureImage);
        v("FlashImage", FlashImage);
    }
};

}  // namespace sortie
