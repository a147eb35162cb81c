#pragma once
// Controller: the component that makes a scene object a playable character. It holds the
// character's settings and run-time state; the other subsystems reach the character through
// these public fields and a handful of operations.
//
// Built so far: the data model; creation, activation and first-frame set-up; the per-frame
// sequence with sprint and crouch, the change of view, movement input, the body alignment, the
// move step, jump, fall and landing; root motion; the footstep; the on-screen controls and
// movement stick of touch screens. The camera rig is reached
// through CameraRigLink. Steps that belong to the damage model, the inventory and the game
// managers are marked where they join.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/override_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/key_code.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "src/character/body_objects.h"
#include "src/character/camera_parameters.h"
#include "src/character/camera_rig_link.h"
#include "src/character/character_sync_link.h"
#include "src/character/ragdoll.h"
#include "src/character/character_enums.h"
#include "src/character/character_offset.h"
#include "src/character/gait_match.h"
#include "src/character/ik_feet.h"
#include "src/character/speeds.h"
#include "src/character/teams.h"
#include "src/game/action_polling.h"
#include "src/game/animation_clip_overrides.h"
#include "src/game/game_character_link.h"
#include "src/game/project_settings.h"

namespace sortie {

class InventoryLink;
class UIManager;

class Controller : public Behaviour, public GameCharacterLink {
public:
    static constexpr const char* kTypeName = "Controller";
    static constexpr float kRayLength = 100;  // metres: every ground, ceiling and slope ray

    using Direction = CharacterHelper::Direction;

    // References to components of subsystems built later (inventory, synchronisation, UI
    // root, camera rig) are held as components; their own types join when they exist.
    Ref<sortie::CharacterController> CharacterController;  // capsule moved by locomotion
    Ref<Component> WeaponManager;                          // the inventory (InventoryLink)
    Ref<Controller> OriginalScript;                        // no run-time use
    Ref<Component> CharacterSync;                          // online matches only
    NexoHelper::Teams MyTeam = NexoHelper::Teams::Red;
    NexoHelper::CanKillOthers CanKillOthers = NexoHelper::CanKillOthers::OnlyOpponents;
    Ref<Component> UIManager;  // the scene's UI root
    CharacterHelper::CameraType TypeOfCamera = CharacterHelper::CameraType::ThirdPerson;
    CharacterHelper::CameraParameters CameraParameters;
    CharacterHelper::MovementType MovementType = CharacterHelper::MovementType::FastAndAccurate;
    Ref<Animator> anim;
    std::shared_ptr<AnimatorController> characterAnimatorController;
    Ref<AudioSource> FeetAudioSource;              // footstep sounds
    Helper::AnimationClipOverrides ClipOverrides;  // built at activation
    CharacterHelper::CharacterOffset CharacterOffset;
    CharacterHelper::Speeds FPSpeed;
    CharacterHelper::Speeds TPSpeed;
    CharacterHelper::Speeds TDSpeed;
    float TPspeedOffset = 1;  // scale of root motion in third person
    float PlayerHealth = 100;
    float PlayerHealthPercent = 100;  // fills the world-space health bar
    // Noise radius targets per activity, metres (JumpNoise has no reader).
    float CrouchIdleNoise = 0;
    float CrouchMovementNoise = 0;
    float SprintMovementNoise = 0;
    float MovementNoise = 0;
    float IdleNoise = 0;
    float JumpNoise = 0;
    // Current limits of the upper-body yaw (_y) and pitch (_x), degrees.
    float bodyRotationUpLimit_y = 0;
    float bodyRotationDownLimit_y = 0;
    float bodyRotationUpLimit_x = 0;
    float bodyRotationDownLimit_x = 0;
    float defaultHeight = -1;      // hips to ground, metres; -1 until measured 2 s after activation
    float pressButtonTimeout = 0;  // seconds a movement key is held without moving
    float changeCameraTypeTimeout = 0;           // seconds since the last change of view
    float currentCharacterControllerCenter = 0;  // capsule centre height, refreshed each frame
    float speedDivider = 1;                      // divides every speed and root motion; > 0
    // Damage multipliers handed to the body-part colliders.
    float headMultiplier = 1;
    float bodyMultiplier = 1;
    float handsMultiplier = 1;
    float legsMultiplier = 1;
    int characterTag = 0;       // index of this character's footstep set on surfaces
    float noiseRadius = 0;      // current radius of the noise sphere, metres
    float CurrentSpeed = 0;     // current planar speed, m/s
    float CrouchHeight = 0.5f;  // shift of the capsule centre when crouching in first person, m
    float defaultCharacterCenter = 0;  // target height of the capsule centre; set at activation
    float middleAngleX = 0;            // pitch between hips and upper body, degrees
    // Settings-editor bookkeeping; only cameraInspectorTab is written at run time.
    int TDSpeedInspectorTab = 0;
    int TPSpeedInspectorTab = 0;
    int moveInspectorTab = 0;
    int inspectorTabTop = 0;
    int inspectorTabDown = 0;
    int currentInspectorTab = 0;
    int otherSettingsInspectorTab = 0;
    int inspectorSettingsTab = 0;
    int cameraInspectorTab = 0;
    std::string curName;
    bool delete_ = false;  // "delete" in settings files (a C++ keyword)
    bool rename = false;
    bool renameError = false;
    bool bodyLimit = false;  // the upper-body pitch is held at a limit
    bool smoothWeapons = true;
    bool oneShotOneKill = false;
    bool ActiveCharacter = false;         // the character that takes input
    bool isMultiplayerCharacter = false;  // a remote copy
    bool multiplayerCrouch = false;
    bool activeJump = true;
    bool activeCrouch = true;
    bool changeCameraType = false;
    bool isPause = false;
    bool DebugMode = false;
    std::array<bool, kGamepadSlots> hasAxisButtonPressed{};  // axis-as-button latches
    bool AdjustmentScene = false;
    bool SmoothCameraWhenMoving = true;
    bool CameraFollowCharacter = true;
    bool hasMoveButtonPressed = false;
    CharacterHelper::BodyObjects BodyObjects;
    IKHelper::FeetIKVariables IKVariables;
    std::vector<Ref<Transform>> BodyParts;  // the eleven damage bones, fixed order
    Ref<Transform> DirectionObject;         // pivot of the upper-body aiming
    Ref<Transform> ColliderToObjectsDetection;
    Ref<GameObject> thisCamera;  // the camera rig object
    Ref<SphereCollider> noiseCollider;
    Ref<Component> CameraController;  // the camera rig
    std::vector<std::shared_ptr<Texture2D>> BloodHoles{nullptr};
    Ref<ui::Image> PlayerHealthBar;
    Ref<ui::Image> PlayerHealthBarBackground;
    std::shared_ptr<ui::Texture> KilledWeaponImage;
    Direction MoveDirection = Direction::Forward;
    Vec3 directionVector{0};  // movement input in the character's frame: x right, z forward
    Vec3 MoveVector{0};
    Vec3 BodyLocalEulerAngles{0};  // each folded into (-180, 180]
    // Identity until set (a zero quaternion is no rotation at all).
    Quat RotationAngle = QuatIdentity();
    Quat CurrentRotation = QuatIdentity();
    std::shared_ptr<AnimatorOverrideController> newController;
    std::shared_ptr<game::ProjectSettings> projectSettings;
    std::array<KeyCode, kKeyboardSlots> _keyboardCodes{};
    std::array<KeyCode, kKeyboardSlots> _secondKeyboardCodes{};  // each slot's second key
    std::array<KeyCode, kGamepadSlots> _gamepadCodes{};
    std::array<std::string, kGamepadAxisSlots> _gamepadAxes;
    std::array<std::string, kGamepadSlots> _gamepadButtonsAxes;
    std::string KillerName;     // "Enemy" for AI enemies
    std::string CharacterName;  // online: the owner's nickname
    RaycastHit distanceInfo;
    // Declared, no use.
    RaycastHit heightInfo;
    bool bodylooks = false;
    bool wasRunningActiveBeforeJump = false;
    std::shared_ptr<AudioClip> leftStepSound;
    std::shared_ptr<AudioClip> rightStepSound;
    bool instantiateRagdoll = false;
    float BodyHeight = 0;
    bool clickButton = false;
    // Locomotion state.
    bool isObstacle = false;
    bool CanMove = false;
    bool isSprint = false;
    bool isJump = false;
    bool isCrouch = false;
    bool deactivateCrouch = false;  // hold-to-crouch latches
    bool activateCrouch = false;
    bool isCeiling = false;
    bool startJumping = false;
    bool flyingUp = false;
    bool flyingDown = false;
    bool crouchTimeOut = true;  // crouch input accepted (false for 1 s after a press)
    bool setDefaultDistance = false;
    bool onGround = false;
    bool firstTake = true;
    bool meleeDamage = false;
    bool clickMoveButton = false;
    float defaultDistance = 0;  // hips to ground at jump start, metres
    float SmoothIKSwitch = 1;   // feet IK weight 0..1
    float JumpPosition = 0;     // world height the jump rises to
    float hipsAngleX = 0;
    float spineAngleX = 0;
    float headHeight = -1;     // head to ground, metres; -1 until measured
    float currentGravity = 0;  // vertical speed of the move step, m/s; set at activation
    float defaultGravity = 0;  // the physics gravity's vertical component
    float newJumpHeight = 0;
    float healthPercent = 0;  // health at first activation
    float canMoveTimer = 0;   // seconds without an obstacle
    float angleBetweenCharacterAndCamera = 0;
    int touchId = -1;  // finger on the movement stick, -1 when free
    int currentAnimatorLayer = 0;
    Vec3 CheckCollisionVector{0};
    Vec2 MobileMoveStickDirection{0};
    Vec2 MobileTouchPointA{0};
    Vec2 MobileTouchPointB{0};
    // A finger holds the on-screen sprint control down (hold mode): the sprint poll counts it
    // as the sprint key held, so the sprint lasts until the finger lifts.
    bool onScreenSprintHeld = false;
    RaycastHit HeightInfo;
    bool isCharacterInLobby = false;

    Controller();

    template <class V>
    void Visit(V& v) {
        v("CharacterController", CharacterController);
        v("OriginalScript", OriginalScript);
        v("MyTeam", MyTeam);
        v("CanKillOthers", CanKillOthers);
        v("TypeOfCamera", TypeOfCamera);
        v("CameraParameters", CameraParameters);
        v("MovementType", MovementType);
        v("characterAnimatorController", characterAnimatorController);
        v("FeetAudioSource", FeetAudioSource);
        v("CharacterOffset", CharacterOffset);
        v("FPSpeed", FPSpeed);
        v("TPSpeed", TPSpeed);
        v("TDSpeed", TDSpeed);
        v("TPspeedOffset", TPspeedOffset);
        v("PlayerHealth", PlayerHealth);
        v("PlayerHealthPercent", PlayerHealthPercent);
        v("CrouchIdleNoise", CrouchIdleNoise);
        v("CrouchMovementNoise", CrouchMovementNoise);
        v("SprintMovementNoise", SprintMovementNoise);
        v("MovementNoise", MovementNoise);
        v("IdleNoise", IdleNoise);
        v("JumpNoise", JumpNoise);
        v("speedDivider", speedDivider);
        v("headMultiplier", headMultiplier);
        v("bodyMultiplier", bodyMultiplier);
        v("handsMultiplier", handsMultiplier);
        v("legsMultiplier", legsMultiplier);
        v("characterTag", characterTag);
        v("CrouchHeight", CrouchHeight);
        v("middleAngleX", middleAngleX);
        v("smoothWeapons", smoothWeapons);
        v("oneShotOneKill", oneShotOneKill);
        v("ActiveCharacter", ActiveCharacter);
        v("activeJump", activeJump);
        v("activeCrouch", activeCrouch);
        v("DebugMode", DebugMode);
        v("SmoothCameraWhenMoving", SmoothCameraWhenMoving);
        v("CameraFollowCharacter", CameraFollowCharacter);
        v("BodyObjects", BodyObjects);
        v("IKVariables", IKVariables);
        v("BodyParts", BodyParts);
        v("DirectionObject", DirectionObject);
        v("thisCamera", thisCamera);
        v("noiseCollider", noiseCollider);
        v("CameraController", CameraController);
        v("BloodHoles", BloodHoles);
        v("PlayerHealthBar", PlayerHealthBar);
        v("PlayerHealthBarBackground", PlayerHealthBarBackground);
        v("projectSettings", projectSettings);
    }

    // --- set-up ---
    // Creation: binds the animator, chooses the starting view and reports missing parts.
    void Awake() override;
    // Leaves the world's character roster.
    void OnDestroy() override;
    // Activation (each time): bindings, animator controller and clip overrides, capsule,
    // noise sphere, the 2-s height measurement, layer "Character" and tag "Player".
    void OnEnable() override;
    // First frame: the wall-check object under the upper body.
    void Start() override;
    // The character's frame, in its fixed order (the view key and the body alignment go to the
    // camera rig; the damage model's steps join with it).
    void Update() override;
    // Root motion: carries a third-person character that is not aiming or jumping.
    void OnAnimatorMove() override;
    // Feet IK (ik_controller_pass.cpp): the ground rays each physics step, the goals in the
    // IK pass of layer 0.
    void FixedUpdate() override;
    void OnAnimatorIK(int layer) override;

    // The view a character starts in: `current` when its view is allowed, else the first
    // allowed of first person, top down, third person; nullopt when none is allowed.
    static std::optional<CharacterHelper::CameraType> StartingView(
        CharacterHelper::CameraType current, const CharacterHelper::CameraParameters& parameters);

    // --- operations other components call ---
    // Starts a jump when standing on the ground (refused under a ceiling that leaves less
    // than 2 m of rise, with a log line).
    void Jump();
    // Sprint with type "press" (held: active starts, inactive stops) or "click" (toggle).
    void Sprint(bool active, const std::string& type);
    // Crouch with type "press" (active crouches, inactive stands) or any other (toggle).
    void Crouch(bool active, const std::string& type);
    void ActivateCrouch();
    void DeactivateCrouch();
    // One footstep on the surface under the character (animation events, by name).
    void PlayStepSound(float volume);
    // The view key (per-frame step and on-screen view button): the rig's switch to the next
    // allowed view. True when a view was entered; false without a rig or when refused.
    bool ChangeCameraType();
    // A request for `type` (the rig's deep aim). True when accepted.
    bool ChangeCameraType(CharacterHelper::CameraType type);
    // The camera rig behind CameraController, or null.
    CameraRigLink* CameraRig() const;
    // The inventory on this object (WeaponManager), or null.
    InventoryLink* Inventory() const;

    // --- health and damage (controller_damage.cpp; the callers' rules in damage_rules.h) ---
    // A hit of `damage` (>= 0; NaN or negative is refused with an error) by `killerName`
    // ("Enemy" for AI enemies): books the killer, the weapon picture and the assists of a
    // lethal hit, then lowers PlayerHealth (it may go below 0). A character already dead takes
    // nothing, so a corpse never changes its killer or pays again.
    void Damage(float damage, const std::string& killerName,
                const std::shared_ptr<ui::Texture>& weaponImage, bool oneShot);
    // The same for a blast.
    void ExplosionDamage(float damage, const std::string& killerName,
                         const std::shared_ptr<ui::Texture>& weaponImage, bool oneShot);
    // What a hit of `damage` takes: a one-shot hit from a character takes all the health and
    // 50 more.
    float DamageToApply(float damage, const std::string& killerName, bool oneShot) const;
    bool IsDead() const { return PlayerHealth <= 0; }
    // The synchronisation behind CharacterSync, or null.
    CharacterSyncLink* SyncLink() const;
    // The melee and fire contacts the body-part colliders saw since their
    // last reset (controller_health.cpp).
    void GetDamageInBodyColliders();
    // The health text and bar of the active character's display, then, at
    // 0 or below, death: the body falls as a ragdoll, the display and the inventory's canvas
    // hide, the animator, inventory, capsule and this component stop, the held weapon goes,
    // the camera stays where it is. Death is handled once.
    void CheckHealth();
    // A push (impulse, N·s, at a world point) on one damage bone's body, kept until the next
    // CheckHealth: if the character dies then, the ragdoll takes it and falls the way it was
    // hit. Bullets and blasts call it with their hit.
    void AddRagdollPush(Rigidbody& body, const Vec3& point, const Vec3& impulse);
    // Stands a dead character up with its first activation's health (a training target's
    // reset; a player's character is made anew instead): the bones turn kinematic again for
    // the animator to pose, and what death stopped runs again. A living one just heals.
    void Revive();

    // --- what the single-player game manager asks (game_character_link.cpp) ---
    bool IsActiveCharacter() const override { return ActiveCharacter; }
    void SetActiveCharacter(bool active) override { ActiveCharacter = active; }
    float Health() const override { return PlayerHealth; }
    void SetPaused(bool paused) override { isPause = paused; }
    Camera* ViewCamera() const override;
    bool FirstPersonView() const override;
    bool ThirdPersonView() const override;
    void SetListening(bool on) override;
    void SetCursorInPause(bool on) override;
    void ReleaseControl() override;
    void ShowInventoryCanvas(bool on) override;
    void EndAim() override;
    Component* InventoryComponent() const override { return WeaponManager.get(); }
    Component* CameraRigComponent() const override { return CameraController.get(); }

    // --- steps of the character's own frame (public so tests can run them alone) ---
    // Rebuilds _keyboardCodes, _secondKeyboardCodes, _gamepadCodes,
    // _gamepadButtonsAxes and _gamepadAxes from projectSettings (all neutral without settings).
    void ConvertBindings();
    // The character's converted bindings, both keys of each keyboard slot included.
    game::BindingView Bindings();
    // Sprint and crouch input in hold or toggle mode.
    void PollSprintAndCrouch();
    // Movement input (on-screen stick, gamepad axes over 0.1, else the
    // movement keys) into directionVector, the animator inputs, the noise radius, "Angle",
    // the walking flag, the camera's movement distance and the direction classification.
    void LocomotionInput(float frameTime);

    // Direction classification: clears the eight direction bools, classifies directionVector
    // into MoveDirection and sets the bool of that name.
    void ClassifyMoveDirection();
    // Noise step: eases noiseRadius toward the target of the current activity.
    void UpdateNoise(float frameTime);

    // Speed, slope, obstacle probe and the capsule's move with gravity.
    void MoveStep(float frameTime);
    // Part of the move step: "Gait" picks the clips whose ground speed is nearest the view's
    // speed, and while the capsule carries the character (`byCapsule`) "Speed Devider" scales
    // their playback so that they move as fast as the capsule does.
    void MatchClipsToSpeed(bool byCapsule);
    // Take-off, rise, fall and landing.
    void JumpStep(float frameTime);
    // Sets "OnFloor", "OnFloorForward" and "FallingHeight" each frame once heights are known.
    void GroundAndFallDetection();

    // The speeds of the current view.
    const CharacterHelper::Speeds& ViewSpeeds() const;
    // The view's speed for MoveDirection and the activity (m/s, divided by speedDivider).
    float MoveSpeed() const;

private:
    void Die(sortie::UIManager* ui);
    bool deathHandled_ = false;
    std::vector<RagdollPush> ragdollPushes_;
    void SetAnimBool(std::string_view name, bool value);
    void SetAnimFloat(std::string_view name, float value);
    float GetAnimFloat(std::string_view name) const;
    // Reads the keys of the four movement slots into directionVector (Part of LocomotionInput).
    void ReadMovementKeys();
    // One frame of the on-screen movement stick into MobileMoveStickDirection; a deflected
    // stick sets hasMoveButtonPressed and "MoveButtonHasPressed" (unless "Move" is set).
    void RunMovementStick();
    // Activation, first time, and a change to the touch control scheme: the on-screen
    // controls (the Touch scheme, or mobileDebug), when the UI manager has none yet.
    void BuildTouchControls() override;
    bool GetAnimBool(std::string_view name) const;
    void StartCrouchLock();
    void StartCapsuleHeightChange();
    void StopSprinting();
    // Height measurement: hips and head to the ground, 2 s after activation.
    void MeasureHeights();
    RoutineId capsuleHeightRoutine_ = 0;
    // Ground speeds of the walk, run and sprint clips, read from the animator's controller.
    GaitMatch::GaitSpeeds gaitSpeeds_;
    std::shared_ptr<const AnimatorController> gaitSpeedsSource_;
    // A ray straight down from `origin` (length 100, shared layer mask).
    bool CastDown(const Vec3& origin, RaycastHit& hit) const;
    // The capsule's centre in the world (without a capsule, the character's origin raised by
    // the capsule offset): never inside the level, whatever the pose.
    Vec3 CapsuleCentre() const;
    // The ground under `at`, seen from no lower than the capsule's centre: a bone that a
    // crouch sinks toward or into the floor would start its ray inside the floor and miss.
    bool CastToFloor(const Vec3& at, RaycastHit& hit) const;
    // Ground the capsule may walk on (no steeper than its slope limit): never an obstacle.
    bool WalkableGround(const Vec3& normal) const;
};

}  // namespace sortie
