#pragma once
// WeaponController: the behaviour of one weapon held by one character. Only the weapon the
// inventory made current is active. Each frame it reads the aim, attack, change-attack and
// reload input, keeps the fire-rate timer, raises and lowers the weapon, runs the current
// attack mode and drives the first-person sway and the minigun barrel. A remote copy's
// weapon (isMultiplayerWeapon) reads no input; synchronisation calls its routines.
//
// The configuration is authored in the weapon's prefab (attacks, presets, slots, parts);
// a weapon whose configuration cannot work (no attack, no muzzle for a ranged attack, a zero
// fire rate or magazine, a preset index outside its list) is reported field by field and
// disabled rather than left half-working (weapon_validation.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/raycast_hit.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite.h"
#include "src/character/body_objects.h"
#include "src/character/character_enums.h"
#include "src/weapons/attack.h"
#include "src/weapons/weapon_damage.h"
#include "src/weapons/weapon_info.h"
#include "src/weapons/weapon_records.h"

namespace sortie {

class Controller;
class WeaponHolderLink;

// First-person sway state of one hand: (x, y) rotations in degrees and (y, z) positions in
// metres of its IK target.
struct HandsPositions {
    Vec2 startHandPosition{0}, startHandRotation{0};
    Vec2 desiredHandPosition{0}, desiredHandRotation{0};
    Vec2 currentHandPosition{0}, currentHandRotation{0};
};

class WeaponController : public Behaviour {
public:
    static constexpr const char* kTypeName = "WeaponController";

    // --- links, set when the weapon is given to a character ---
    Ref<sortie::Controller> Controller;
    Ref<Component> WeaponManager;  // the inventory holding the weapon (WeaponHolderLink)
    Ref<WeaponController> OriginalScript;  // the template's controller
    CharacterHelper::BodyObjects BodyObjects;  // copied from the character at activation

    // The inventory holding the weapon, as the weapon uses it, or null.
    WeaponHolderLink* Holder() const;

    // --- configuration ---
    Ref<GameObject> ScopeScreen;  // lens that shows the scope picture (useScope)
    WeaponsHelper::IKObjects IkObjects;
    std::vector<WeaponsHelper::Attack> Attacks = std::vector<WeaponsHelper::Attack>(1);
    std::vector<WeaponsHelper::IKSlot> IkSlots = std::vector<WeaponsHelper::IKSlot>(1);
    std::vector<WeaponsHelper::WeaponInfo> WeaponInfos = std::vector<WeaponsHelper::WeaponInfo>(1);
    int DebugMode = 0;               // adjustment aid (Norm 0, Aim 1, Wall 2, Crouch 3)
    float scopeDepth = 10;           // aim camera's field of view with a scope, degrees
    float aimTextureDepth = 20;      // field of view with the aim texture, degrees
    WeaponsHelper::WeaponWeight Weight = WeaponsHelper::WeaponWeight::Light;
    std::shared_ptr<AudioClip> DropWeaponAudio, PickUpWeaponAudio;
    WeaponsHelper::WeaponAnimation characterAnimations;
    std::shared_ptr<ui::Texture> WeaponImage;          // inventory, ammo display, kill feed
    std::shared_ptr<ui::Texture> AimCrosshairTexture;  // full-screen aim picture
    int bulletTypeInspectorTab = 0;  // firing mode preferred at activation (0 single, 1 auto)
    Ref<ui::Canvas> inspectorCanvas;  // hidden at every activation
    bool ActiveDebug = false;         // adjustment aid; off outside the adjustment scene
    bool PickUpWeapon = false;        // cleared when picked up
    bool autoReload = false;          // reload by itself when the magazine is empty
    bool aimForAttack = true;         // third person: an attack press raises the weapon first
    bool switchToFpCamera = false;    // third-person aim enters the deep aim view
    bool useScope = false;
    bool useAimTexture = false;
    bool activeAimTP = true, activeAimFP = true;  // aiming allowed per view
    bool enableObjectDetectionMode = true;        // the wall check is on
    bool isShotgun = false;                       // several pellets per shot
    int numberOfUsedHands = 2;                    // 1 for one-handed weapons

    // --- run-time state ---
    int currentAttack = 0;
    float BarrelRotationSpeed = 0;  // degrees per frame, 0..30 (minigun)
    std::vector<WeaponsHelper::WeaponInfo> CurrentWeaponInfo;  // working copies of WeaponInfos
    Vec3 Direction{0};      // world direction of the last aim ray
    Vec3 LastDirection{0};  // last top-down aim direction, character's frame
    RaycastHit Hit;         // the last aim ray's result
    int SettingsSlotIndex = 0;       // preset in use
    int lastSettingsSlotIndex = 0;   // preset applied last
    bool canUseValuesInAdjustment = false;
    bool wasSetSwitchToFP = false;
    bool isReloadEnabled = false;            // a reload runs
    bool reloadVoidHasBeenActivated = false; // a reload started and has not finished
    bool attackAudioPlay = false;            // the looping flame sound plays
    bool isAimEnabled = false;
    bool uiButtonAttack = false;             // the on-screen attack button is held
    bool canAttack = false;                  // false until the take animation has ended
    bool canDrawGrenadesPath = true;
    bool DetectObject = false;               // a wall is in front of the weapon
    bool isMultiplayerWeapon = false;        // belongs to a remote copy
    Ref<Transform> tempCamera;               // top-down aiming helper, local weapons
    bool playNoAmmoSound = false;            // the empty click sounded for this press
    bool aimWasSetBeforeAttack = false;      // aiming was raised by an attack press
    bool aimTimeout = true;                  // aim input accepted
    bool startReload = false;                // an automatic reload is pending
    bool activeAimByGamepadButton = false;
    bool firstTake = false;                  // the sway's start values are recorded
    float rateOfAttackTimer = 0;             // seconds since the last attack
    float disableAimAfterAttackTimer = 0;    // seconds since the last attack press
    float currentNoiseRadius = 0;            // noise target while attacking, metres
    float _scatter = 0;                      // spread of the next shot
    bool activateMeleeTimer = false;
    int animationIndex = 0, crouchAnimationIndex = 0;
    int lastAttackAnimationIndex = -1, lastCrouchAttackAnimationIndex = -1;

    // --- hand IK state (read and written by the hand step) ---
    bool setHandsPositionsAim = true, setHandsPositionsObjectDetection = true;
    bool setHandsPositionsCrouch = true;
    bool CanUseIK = false, CanUseElbowIK = false, CanUseWallIK = false;
    bool CanUseCrouchIK = false, CanUseAimIK = false;
    bool hasAimIKChanged = false, hasWallIKChanged = false, hasCrouchIKChanged = false;
    bool pinLeftObject = false;
    bool ActiveCrouchHands = false;
    bool setCrouchHandsFirstly = true;
    float setAimSpeed = 1;
    float aimTimer = 0, crouchTimer = 0;
    HandsPositions RightHandPositions, LeftHandPositions;

    // --- flags read and cleared by network synchronisation ---
    bool MultiplayerReload = false, MultiplayerBulletAttack = false, MultiplayerFire = false;
    bool MultiplayerRocket = false, MultiplayerChangeAttack = false;
    bool MultiplayerRocketRaycast = false;  // never set

    // --- lifecycle ---
    // Its damage volumes start switched off (SwitchOffAttackVolumes).
    void Awake() override;
    // Activation (each time the weapon becomes active): validation, preset choice and
    // placement, firing modes, the hand targets; a weapon taken again starts from rest.
    void OnEnable() override;
    // First frame: the magazine filled.
    void Start() override;
    // The per-frame step (weapon_frame.cpp).
    void Update() override;
    // Leaving the hands (stored, dropped, disabled) ends any attack's damage volume.
    void OnDisable() override;
    void OnDestroy() override;
    // Switches every attack's damage volume (flame box, blade) off: they hurt only while their
    // attack runs, never on a weapon lying on the ground, stored or just taken.
    void SwitchOffAttackVolumes();

    // --- operations ---
    // The attack gate, each frame of input: `type` is "Single" or "Auto".
    void Attack(bool isAttack, const std::string& type);
    // Runs the routine of the current attack for `type` (the dispatch table).
    void SwitchAttack(const std::string& type);
    // Next firing mode of a two-mode Bullets attack, else the next attack (wrapping).
    void ChangeAttack();
    // Copies the active firing mode into the current attack and the spread.
    void ChangeBulletType();
    // Toggles aiming through its gates, with the hand transition.
    void Aim(bool instantly, bool notSendToMultiplayer, bool gamepadInput);
    // Toggles the crouch hand positions.
    void CrouchHands();
    // One hitscan shot of the current attack (bullet_attack.cpp).
    void BulletAttack();
    // One rocket or launcher grenade (rocket_attack.cpp).
    void RocketAttack();
    // Starts a hand-grenade throw: the whole body's throw (third person, not aiming) or the
    // hands' (grenade_throw.cpp).
    void ThrowGrenade(bool fullBody);
    // The grenade leaves the hand: a flying copy of this weapon; the weapon hides.
    void LaunchGrenade();
    // Stops the wait for the end of the throw clip (the clip's release event came first).
    void StopFlyGrenade();
    // A hand-grenade throw is under way: waiting for the throw state or for the release.
    bool ThrowingGrenade() const {
        return IsRoutineRunning(flyGrenadeRoutine_) || IsRoutineRunning(fullBodyThrowRoutine_);
    }
    // The flame this frame / the flame off (fire_attack.cpp).
    void FireAttack();
    void FireAttackOff();
    // A melee strike begins / ends (melee_attack.cpp).
    void MeleeAttack();
    void MeleeAttackOff();
    // The wall check (wall_check.cpp): enters the wall pose (DetectObject, the overlay camera
    // drawing the weapon over the scene) when something solid is in the probe box, and leaves
    // it once the box is free; only between hand transitions.
    void CheckWall();
    // "CanWalkWithWeapon" true 0.5 s from now.
    void WalkWithWeaponTimeout();
    // The input of this frame: aim, change attack, attack, reload.
    void CheckButtons();
    // A reload request through its gates (reload.cpp).
    void Reload();
    // The automatic reload of an empty magazine: the reload once the hands are free.
    void StartAutoReload();
    // The magazine (reload_magazine.cpp). A fresh live copy of the current attack's Magazine
    // replaces the one shown (the model itself stays hidden).
    void HideAndCreateNewMagazine();
    // The reload clips' magazine events: "show" and "hide" show or hide the seated copy (the
    // model itself when there is none), "hideAndCreate" is HideAndCreateNewMagazine; other
    // values, or an attack without a Magazine, do nothing.
    void ChangeMagazineVisibility(const std::string& value);
    // Every live copy leaves the weapon as a falling body and is removed 10 s later.
    void DropMagazine();

    // The configuration is usable (weapon_validation.h decides at activation).
    bool configurationValid() const { return configurationValid_; }
    // The current attack, or null when currentAttack is outside Attacks.
    WeaponsHelper::Attack* CurrentAttack();
    const WeaponsHelper::Attack* CurrentAttack() const;
    // The preset in use, or null when SettingsSlotIndex is outside CurrentWeaponInfo.
    WeaponsHelper::WeaponInfo* CurrentPreset();
    // What the body parts its flame or blade touches read of it.
    WeaponDamage* Damage() { return &damage_; }

    template <class V>
    void Visit(V& v) {
        v("ScopeScreen", ScopeScreen);
        v("IkObjects", IkObjects);
        v("Attacks", Attacks);
        v("IkSlots", IkSlots);
        v("DebugMode", DebugMode);
        v("currentAttack", currentAttack);
        v("scopeDepth", scopeDepth);
        v("aimTextureDepth", aimTextureDepth);
        v("Weight", Weight);
        v("DropWeaponAudio", DropWeaponAudio);
        v("PickUpWeaponAudio", PickUpWeaponAudio);
        v("characterAnimations", characterAnimations);
        v("WeaponImage", WeaponImage);
        v("AimCrosshairTexture", AimCrosshairTexture);
        v("WeaponInfos", WeaponInfos);
        v("bulletTypeInspectorTab", bulletTypeInspectorTab);
        v("inspectorCanvas", inspectorCanvas);
        v("ActiveDebug", ActiveDebug);
        v("PickUpWeapon", PickUpWeapon);
        v("autoReload", autoReload);
        v("aimForAttack", aimForAttack);
        v("switchToFpCamera", switchToFpCamera);
        v("useScope", useScope);
        v("useAimTexture", useAimTexture);
        v("activeAimTP", activeAimTP);
        v("activeAimFP", activeAimFP);
        v("enableObjectDetectionMode", enableObjectDetectionMode);
        v("isShotgun", isShotgun);
        v("numberOfUsedHands", numberOfUsedHands);
        v("OriginalScript", OriginalScript);
    }

protected:
    Routine AimBeforeAttack(std::string type);
    Routine ReloadTimeout();
    Routine ReloadProcess(float clipLength);
    Routine DisableAnimation(float clipLength);
    Routine WalkWithWeaponRoutine();
    Routine FullBodyGrenadeLaunch();
    Routine FlyGrenade();
    void StartReloading();
    // Hides the attack's Magazine and shows a fresh copy in its place, replacing a copy that
    // is still seated.
    void CreateMagazineCopy(WeaponsHelper::Attack& a);

    bool configurationValid_ = true;
    WeaponDamage damage_{*this};
    // The view the preset was chosen for; a change of view chooses it again.
    CharacterHelper::CameraType presetView_ = CharacterHelper::CameraType::ThirdPerson;
    bool wallProbeReported_ = false;  // the probe box's missing size was logged
    RoutineId aimBeforeAttackRoutine_ = 0;
    RoutineId flyGrenadeRoutine_ = 0, fullBodyThrowRoutine_ = 0;
    friend bool ValidateWeapon(WeaponController& weapon);
};

}  // namespace sortie
