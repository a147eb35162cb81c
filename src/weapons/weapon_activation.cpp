// Activation and the first frame of a weapon.
#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "src/weapons/ik_targets.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"
#include "src/weapons/weapon_placement.h"
#include "src/weapons/weapon_validation.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;

// The weapon taken (again) starts from rest: a routine cut off by an earlier deactivation
// (a reload, an aim transition, the aim-before-attack wait) leaves no flag behind that
// would refuse every later attack, aim or reload.
void ResetTransientState(WeaponController& w) {
    w.isReloadEnabled = false;
    w.reloadVoidHasBeenActivated = false;
    w.startReload = false;
    w.isAimEnabled = false;
    w.aimWasSetBeforeAttack = false;
    w.activeAimByGamepadButton = false;
    w.setHandsPositionsAim = true;
    w.setHandsPositionsObjectDetection = true;
    w.setHandsPositionsCrouch = true;
    w.attackAudioPlay = false;
    w.uiButtonAttack = false;
    w.playNoAmmoSound = false;
    w.activateMeleeTimer = false;
}

void ChooseFiringMode(WeaponController& w, WeaponsHelper::Attack& a) {
    if (a.BulletsSettings.size() < 2) return;
    if (a.AttackType == TypeOfAttack::Minigun) {
        a.currentBulletType = 1;
        a.BulletsSettings[1].Active = true;
    } else if (a.AttackType == TypeOfAttack::Bullets) {
        if (w.bulletTypeInspectorTab == 1)
            a.currentBulletType = a.BulletsSettings[1].Active ? 1 : 0;
        else
            a.currentBulletType = a.BulletsSettings[0].Active ? 0 : 1;
    }
}

}  // namespace

void WeaponController::OnEnable() {
    ResetTransientState(*this);
    if (!ValidateWeapon(*this)) return;
    sortie::Controller* character = Controller.get();

    // The preset for the character's kind and view, then the working copies and placement.
    if (character && !character->AdjustmentScene) {
        WeaponsHelper::SetHandsSettingsSlot(SettingsSlotIndex, character->characterTag,
                                            character->TypeOfCamera, *this);
        presetView_ = character->TypeOfCamera;
    }
    if (inspectorCanvas) inspectorCanvas->gameObject().SetActive(false);
    aimTimeout = true;
    lastSettingsSlotIndex = SettingsSlotIndex;
    CurrentWeaponInfo = WeaponInfos;
    // Only a held weapon takes its hand preset: one lying in the level (a pick-up) keeps
    // where the level put it.
    if (const WeaponsHelper::WeaponInfo* preset = CurrentPreset(); preset && character)
        WeaponsHelper::PlaceWeapon(*preset, transform());

    // Held, the weapon is carried by the hand: no gravity, and its collider only a trigger.
    if (auto* body = GetComponent<Rigidbody>()) {
        body->useGravity = false;
        body->isKinematic = true;
    }
    if (auto* box = GetComponent<BoxCollider>())
        box->isTrigger = true;
    else if (auto* sphere = GetComponent<SphereCollider>())
        sphere->isTrigger = true;

    if (!character) return;
    BodyObjects = character->BodyObjects;

    BarrelRotationSpeed = 0;
    for (WeaponsHelper::Attack& a : Attacks) ChooseFiringMode(*this, a);
    // The model in the weapon is never shown itself: an attack whose Magazine shows gets
    // its live copy.
    for (WeaponsHelper::Attack& a : Attacks)
        if (a.Magazine && a.Magazine->activeSelf() && a.TempMagazine.empty())
            CreateMagazineCopy(a);

    const WeaponsHelper::Attack* current = CurrentAttack();
    if (current && (current->AttackType == TypeOfAttack::Bullets ||
                    current->AttackType == TypeOfAttack::Minigun))
        ChangeBulletType();

    if (!isMultiplayerWeapon) {
        // One helper per weapon, kept across activations.
        if (!tempCamera) {
            GameObject* helper = world().CreateObject("tempCamera");
            tempCamera = Ref<Transform>(&helper->transform());
        }
        if (current) _scatter = current->ScatterOfBullets;
    }


    if (current) rateOfAttackTimer = current->RateOfAttack;
    CanUseIK = false;
    DetectObject = false;
    if (auto* audio = GetComponent<AudioSource>()) audio->SetEnabled(true);

    // The hand targets and what the preset can serve.
    if (!IkObjects.RightObject) IKHelper::CreateObjects(*this);
    if (const WeaponsHelper::WeaponInfo* preset = CurrentPreset()) {
        IKHelper::CheckIK(*this, *preset);
        if (character->isCrouch && CanUseCrouchIK &&
            character->TypeOfCamera != CharacterHelper::CameraType::FirstPerson)
            ActiveCrouchHands = true;
        IKHelper::PlaceAllIKObjects(*this, *preset, true, character->DirectionObject.get());
    }
    canUseValuesInAdjustment = true;
}

void WeaponController::Awake() { SwitchOffAttackVolumes(); }

void WeaponController::OnDisable() { SwitchOffAttackVolumes(); }

void WeaponController::SwitchOffAttackVolumes() {
    for (WeaponsHelper::Attack& a : Attacks)
        if (BoxCollider* trigger = a.AttackCollider.get()) trigger->SetEnabled(false);
}

void WeaponController::Start() {
    if (!configurationValid()) return;
    if (useAimTexture) switchToFpCamera = true;
    sortie::Controller* character = Controller.get();
    if (!character || !character->AdjustmentScene) ActiveDebug = false;
    if (WeaponsHelper::Attack* a = CurrentAttack()) {
        if (a->AttackType == TypeOfAttack::Grenade) a->maxAmmo = a->inventoryAmmo;
        a->curAmmo = a->maxAmmo;
    }
    if (character && !character->AdjustmentScene && !CanUseWallIK && enableObjectDetectionMode)
        Log::Warning(
            "You haven't set the position of the hands for the Objects Detection mode. Set the "
            "wall hand positions of the weapon's preset to use it.",
            &gameObject());
}

void WeaponController::OnDestroy() {
    if (Transform* helper = tempCamera.get()) world().Destroy(&helper->gameObject());
}

}  // namespace sortie
