#include "src/character/controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/noise_collider.h"
#include "engine/physics/physics.h"
#include "src/character/body_part_collider.h"
#include "src/character/footsteps.h"
#include "src/character/locomotion.h"
#include "src/character/surface.h"
#include "src/game/action_polling.h"
#include "src/game/game_manager.h"
#include "src/game/helper.h"
#include "src/game/onscreen_controls.h"
#include "src/game/virtual_stick.h"
#include "src/inventory/inventory_manager.h"  // data only: the inventory's fields

namespace sortie {
namespace {

constexpr float kRayLength = 100;

// The characters that take their UI from `ui`.
std::vector<Controller*> CharactersOf(World& world, const Ref<Component>& ui) {
    std::vector<Controller*> out;
    for (Controller* c : world.FindObjectsOfType<Controller>())
        if (c->UIManager.get() == ui.get() && !c->isMultiplayerCharacter) out.push_back(c);
    return out;
}

// The on-screen controls are built once per UI manager and shared by every character that
// uses it, so each touch acts on the character of that UI that is active at the time, not on
// the one that built them (which may have been switched away from, or be gone).
OnScreenActions CharacterActions(World& w, const Ref<Component>& ui, bool hasCharacterSync) {
    World* world = &w;  // the controls live in this world, so it outlives them
    auto active = [world, ui]() -> Controller* {
        for (Controller* c : CharactersOf(*world, ui))
            if (c->ActiveCharacter && c->isActiveAndEnabled()) return c;
        return nullptr;
    };
    OnScreenActions a;
    a.jump = [active] {
        if (Controller* c = active()) c->Jump();
    };
    a.sprint = [world, ui, active](bool on, const std::string& type) {
        // A finger lifting may end a hold that began on another character.
        if (type == "press" && !on)
            for (Controller* c : CharactersOf(*world, ui)) c->onScreenSprintHeld = false;
        Controller* c = active();
        if (!c) return;
        if (type == "press") c->onScreenSprintHeld = on;
        c->Sprint(on, type);
    };
    a.crouch = [active](bool on, const std::string& type) {
        if (Controller* c = active()) c->Crouch(on, type);
    };
    a.changeCameraType = [active] {
        if (Controller* c = active()) c->ChangeCameraType();
    };
    // The inventory's controls join with the inventory; the game manager has no pause or
    // character switch yet.
    a.hasCharacterSync = hasCharacterSync;
    return a;
}

}  // namespace

Controller::Controller() {
    BodyParts.reserve(11);
    // Footstep events of the walking and running clips call this by name with a volume.
    RegisterMessage("PlayStepSound",
                    [this](const MessageArg& arg) { PlayStepSound(arg.floatValue); });
}

// --- set-up ---

std::optional<CharacterHelper::CameraType> Controller::StartingView(
    CharacterHelper::CameraType current, const CharacterHelper::CameraParameters& p) {
    using CT = CharacterHelper::CameraType;
    if ((current == CT::FirstPerson && p.ActiveFP) || (current == CT::ThirdPerson && p.ActiveTP) ||
        (current == CT::TopDown && p.ActiveTD))
        return current;
    if (p.ActiveFP) return CT::FirstPerson;
    if (p.ActiveTD) return CT::TopDown;
    if (p.ActiveTP) return CT::ThirdPerson;
    return std::nullopt;
}

void Controller::Awake() {
    // The setting: a single-player level's characters take the game manager's UI and may
    // hurt anyone; their own health bar over the head is not shown. (The lobby preview and
    // the online room manager join with the online game.)
    if (world().FindObjectOfType<GameManager>()) {
        if (!UIManager) UIManager = FindGameUIManager(world());
        CanKillOthers = NexoHelper::CanKillOthers::Everyone;
        if (PlayerHealthBarBackground) PlayerHealthBarBackground->gameObject().SetActive(false);
        if (PlayerHealthBar) PlayerHealthBar->gameObject().SetActive(false);
    } else if (!UIManager) {
        Log::Error("UI Manager was not be loaded.", this);
    }
    anim = GetComponent<Animator>();
    WeaponManager = GetComponent<InventoryManager>();

    if (auto view = StartingView(TypeOfCamera, CameraParameters))
        TypeOfCamera = *view;
    else
        Log::Error("Please select any active camera view.", this);

    if (!projectSettings)
        Log::Error(
            "<color=red>Missing component</color> [Project Settings]. Please reimport this kit.",
            this);
    if (!WeaponManager)
        Log::Warning(
            "<color=yellow>Missing Component</color> [Weapon Manager] script. Please, add it.",
            this);
    if (!CharacterController)
        Log::Warning(
            "<color=yellow>Missing Component</color> [Character Controller]. Please, add it.",
            this);
    if (!anim)
        Log::Warning("<color=yellow>Missing Component</color> [Animator]. Please, add it.", this);
}

void Controller::OnEnable() {
    if (isCharacterInLobby) return;
    // 1. The waits of the last activation end here. The crouch lock would have given crouch
    // input back; stopped early it must do so now, or crouching stays refused for good.
    StopAllRoutines();
    capsuleHeightRoutine_ = 0;
    crouchTimeOut = true;

    // 2. The inventory wheel follows the project's hold or toggle mode.
    if (auto* inventory = WeaponManager.As<InventoryManager>().get(); inventory && projectSettings)
        inventory->pressInventoryButton = projectSettings->PressInventoryButton;

    // 3. Health: remembered at the first activation, restored at every later one.
    if (firstTake) {
        healthPercent = PlayerHealth;
        BuildTouchControls();
        firstTake = false;
    } else {
        PlayerHealth = healthPercent;
    }

    // 4. Bindings.
    ConvertBindings();

    // 5. Animator: the character's controller inside a fresh override controller.
    MoveVector = vec3::zero;
    sortie::CharacterController* capsule = CharacterController.get();
    if (capsule) capsule->height = 1;
    if (Animator* a = anim.get()) {
        a->Rebind();
        if (characterAnimatorController) {
            a->SetController(characterAnimatorController);
            newController =
                std::make_shared<AnimatorOverrideController>(characterAnimatorController);
            a->SetOverrideController(newController);
            ClipOverrides = Helper::AnimationClipOverrides(newController->slots().size());
            ClipOverrides.Fill(*newController);
        }
    }

    // 6. The aiming pivot.
    if (Transform* direction = DirectionObject.get())
        direction->SetLocalEulerAngles(CharacterOffset.directionObjRotation);
    else
        Log::Error(
            "<color=yellow>Missing component</color>: [Direction Object]. Please create your "
            "character again.",
            this);

    // 7. The camera rig: unless configured, the rig on a child of this character.
    if (!thisCamera || !CameraController) {
        for (Transform* child : transform().children()) {
            for (const auto& component : child->gameObject().components()) {
                if (!dynamic_cast<CameraRigLink*>(component.get())) continue;
                thisCamera = &child->gameObject();
                CameraController = component.get();
                break;
            }
            if (CameraController) break;
        }
    }
    if (GameObject* rig = thisCamera.get())
        rig->SetActive(true);
    else
        Log::Error("<Color=red>Missing component</color> [This camera] in Controller Script", this);

    // 8. Heights are measured once the character has settled.
    StartRoutine([](Controller* self) -> Routine {
        co_await Wait(2.0f);
        self->MeasureHeights();
    }(this));

    // 9.
    if (AudioSource* feet = FeetAudioSource.get()) feet->gameObject().hideInHierarchy = true;

    // 10. Gravity of the move step; the hold-crouch latch starts released.
    defaultGravity = currentGravity = Physics::gravity().y;
    deactivateCrouch = true;

    // 11. The capsule centre sits at minus the character height offset.
    defaultCharacterCenter = -CharacterOffset.CharacterHeight;
    if (capsule) capsule->center.y = defaultCharacterCenter;

    // 12. The noise sphere enemies hear the character through.
    if (!noiseCollider) noiseCollider = CreateNoiseCollider(transform());

    // 13. Remote copies take their view's animator flags from the camera rig; every other
    // character moves FastAndAccurate, lives on the "Character" layer and is the "Player".
    CameraRigLink* rig = CameraRig();
    if (isMultiplayerCharacter) {
        if (rig) rig->SetAnimVariables();
    } else {
        MovementType = CharacterHelper::MovementType::FastAndAccurate;
        Helper::ChangeLayersRecursively(transform(), "Character");
        Input::SetSimulateMouseWithTouches(false);
        if (rig)
            rig->SetFirstPersonPitchLimits(middleAngleX + CameraParameters.fpXLimitMin,
                                           middleAngleX + CameraParameters.fpXLimitMax);
        gameObject().SetTag("Player");
    }
}

void Controller::BuildTouchControls() {
    auto* ui = UIManager.As<sortie::UIManager>().get();
    if (!ui || !projectSettings || !UsesOnScreenControls(projectSettings.get()) ||
        ui->UIButtonsMainObject)
        return;
    BuildOnScreenControls(*ui, *projectSettings,
                          CharacterActions(world(), UIManager, static_cast<bool>(CharacterSync)));
}

void Controller::Start() {
    if (isCharacterInLobby) return;
    // The damage bones get their records (their contact intake joins with the damage model);
    // then the wall-check object.
    ManageBodyColliders(BodyParts, *this);
    if (Transform* topBody = BodyObjects.TopBody.get()) {
        GameObject* check = world().CreateObject("ColliderToCheckObjects", topBody);
        check->hideInHierarchy = true;
        ColliderToObjectsDetection = &check->transform();
    }
}

void Controller::MeasureHeights() {
    RaycastHit hit;
    if (Transform* hips = BodyObjects.Hips.get())
        if (CastDown(hips->position(), hit)) defaultHeight = hit.distance;
    if (Transform* head = BodyObjects.Head.get())
        if (CastDown(head->position(), hit)) headHeight = hit.distance;
    onGround = true;
}

// --- animator access (an absent animator or parameter changes nothing) ---

void Controller::SetAnimBool(std::string_view name, bool value) {
    if (Animator* a = anim.get()) a->SetBool(name, value);
}

void Controller::SetAnimFloat(std::string_view name, float value) {
    if (Animator* a = anim.get()) a->SetFloat(name, value);
}

float Controller::GetAnimFloat(std::string_view name) const {
    Animator* a = anim.get();
    return a ? a->GetFloat(name) : 0.0f;
}

bool Controller::GetAnimBool(std::string_view name) const {
    Animator* a = anim.get();
    return a && a->GetBool(name);
}

bool Controller::CastDown(const Vec3& origin, RaycastHit& hit) const {
    return Physics::Raycast(origin, vec3::down, hit, kRayLength, Helper::layerMask());
}

const CharacterHelper::Speeds& Controller::ViewSpeeds() const {
    switch (TypeOfCamera) {
        case CharacterHelper::CameraType::FirstPerson:
            return FPSpeed;
        case CharacterHelper::CameraType::TopDown:
            return TDSpeed;
        case CharacterHelper::CameraType::ThirdPerson:
            break;
    }
    return TPSpeed;
}

float Controller::MoveSpeed() const {
    return Locomotion::MoveSpeed(ViewSpeeds(), MoveDirection, isSprint, isCrouch, speedDevider);
}

// --- direction and noise ---

void Controller::ClassifyMoveDirection() {
    using D = Direction;
    for (D d : {D::Forward, D::Backward, D::Left, D::Right, D::ForwardLeft, D::ForwardRight,
                D::BackwardLeft, D::BackwardRight})
        SetAnimBool(Locomotion::DirectionParameter(d), false);
    const bool locked =
        TypeOfCamera == CharacterHelper::CameraType::TopDown && CameraParameters.LockCamera;
    MoveDirection = Locomotion::ClassifyDirection(directionVector, locked, transform().forward());
    if (MoveDirection != D::Stationary)
        SetAnimBool(Locomotion::DirectionParameter(MoveDirection), true);
}

void Controller::UpdateNoise(float frameTime) {
    Locomotion::NoiseRadii radii{CrouchIdleNoise, IdleNoise, SprintMovementNoise,
                                 CrouchMovementNoise, MovementNoise};
    const float target = Locomotion::NoiseTarget(radii, hasMoveButtonPressed, isSprint, isCrouch);
    noiseRadius = Locomotion::EaseNoiseRadius(noiseRadius, target, frameTime);
}

// --- sprint and crouch ---

void Controller::StopSprinting() {
    isSprint = false;
    SetAnimBool("Sprint", false);
}

void Controller::Sprint(bool active, const std::string& type) {
    if (isPause || isJump) return;
    bool start;
    if (type == "press") {
        if (!active) {
            StopSprinting();
            return;
        }
        DeactivateCrouch();
        start = true;
    } else if (type == "click") {
        DeactivateCrouch();
        start = !isSprint;
    } else {
        return;
    }
    if (start) {
        isSprint = true;
        SetAnimBool("Sprint", true);
    } else {
        StopSprinting();
    }
}

void Controller::Crouch(bool active, const std::string& type) {
    using CT = CharacterHelper::CameraType;
    if (!activeCrouch || isPause || isJump || TypeOfCamera == CT::TopDown) return;
    if (TypeOfCamera == CT::ThirdPerson && !GetAnimBool("HasWeaponTaken")) return;
    if (type == "press") {
        if (active)
            ActivateCrouch();
        else
            DeactivateCrouch();
    } else if (!isCrouch) {
        ActivateCrouch();
    } else {
        DeactivateCrouch();
    }
}

void Controller::ActivateCrouch() {
    if (isMultiplayerCharacter) return;
    if (isSprint) StopSprinting();
    SetAnimBool("Crouch", true);
    const bool wasCrouching = isCrouch;
    if (TypeOfCamera == CharacterHelper::CameraType::ThirdPerson) {
        // The weapon's crouch-hands adjustment joins with the inventory and weapons.
        if (!wasCrouching) multiplayerCrouch = true;
    } else if (TypeOfCamera == CharacterHelper::CameraType::FirstPerson && !wasCrouching) {
        // Only a change of state moves the capsule: repeated calls must not stack shifts.
        defaultCharacterCenter += CrouchHeight;
        StartCapsuleHeightChange();
    }
    isCrouch = true;
}

void Controller::DeactivateCrouch() {
    if (isMultiplayerCharacter) return;
    // Room to stand: the ceiling above must leave 1.5 head heights over the floor.
    RaycastHit up, down;
    const Vec3 position = transform().position();
    if (Physics::Raycast(position + vec3::up, vec3::up, up, kRayLength, Helper::layerMask()) &&
        BodyObjects.Hips && CastDown(BodyObjects.Hips->position(), down) &&
        up.point.y - 1 - down.point.y < headHeight * 1.5f)
        return;
    deactivateCrouch = true;
    activateCrouch = false;
    const bool wasCrouching = isCrouch;
    if (TypeOfCamera == CharacterHelper::CameraType::ThirdPerson) {
        if (wasCrouching) multiplayerCrouch = true;
    } else if (TypeOfCamera == CharacterHelper::CameraType::FirstPerson && wasCrouching) {
        // Sprint ends a crouch on every call; standing up only shifts the capsule once.
        defaultCharacterCenter -= CrouchHeight;
        StartCapsuleHeightChange();
    }
    SetAnimBool("Crouch", false);
    isCrouch = false;
}

void Controller::StartCrouchLock() {
    StartRoutine([](Controller* self) -> Routine {
        co_await Wait(1.0f);
        self->crouchTimeOut = true;
    }(this));
}

void Controller::StartCapsuleHeightChange() {
    if (capsuleHeightRoutine_) StopRoutine(capsuleHeightRoutine_);
    capsuleHeightRoutine_ = StartRoutine([](Controller* self) -> Routine {
        for (;;) {
            sortie::CharacterController* capsule = self->CharacterController.get();
            if (!capsule) co_return;
            const float target = self->defaultCharacterCenter;
            float y = mathx::Lerp(capsule->center.y, target, self->world().time().delta() * 5);
            if (std::abs(y - target) < 0.1f) {
                capsule->center.y = target;
                co_return;
            }
            capsule->center.y = y;
            co_await NextFrame();
        }
    }(this));
}

// --- input ---

void Controller::ConvertBindings() {
    if (!projectSettings) {
        _keyboardCodes.fill(KeyCode::None);
        _gamepadCodes.fill(KeyCode::None);
        _gamepadAxes.fill({});
        _gamepadButtonsAxes.fill({});
        return;
    }
    game::ConvertBindings(*projectSettings, _keyboardCodes, _gamepadCodes, _gamepadAxes,
                          _gamepadButtonsAxes);
}

void Controller::PollSprintAndCrouch() {
    if (!projectSettings) return;
    const game::ProjectSettings& s = *projectSettings;
    game::BindingView b{_keyboardCodes, _gamepadCodes, _gamepadButtonsAxes, hasAxisButtonPressed};

    if (s.PressSprintButton) {
        // The on-screen sprint control held down counts as the key held.
        const bool onScreen =
            onScreenSprintHeld && s.ButtonsActivityStatuses[size_t(game::Actions::Sprint.status)];
        Sprint(game::ActionHeld(s, b, game::Actions::Sprint) || onScreen, "press");
    } else if (game::ActionPressed(s, b, game::Actions::Sprint)) {
        Sprint(true, "click");
    }

    if (s.PressCrouchButton) {
        if (game::ActionHeld(s, b, game::Actions::Crouch)) {
            if (!activateCrouch) {
                if (isSprint) StopSprinting();
                Crouch(true, "press");
                crouchTimeOut = false;
                deactivateCrouch = false;
                activateCrouch = true;
                StartCrouchLock();
            }
        } else if (!deactivateCrouch && crouchTimeOut) {
            Crouch(false, "press");
        }
    } else if (game::ActionPressed(s, b, game::Actions::Crouch) && crouchTimeOut) {
        if (isSprint) StopSprinting();
        Crouch(true, "click");
        crouchTimeOut = false;
        StartCrouchLock();
    }
}

void Controller::ReadMovementKeys() {
    // Forward, right, backward, left: the order the keys add up in.
    const std::pair<game::ActionSlots, Vec3> keys[] = {
        {game::Actions::MoveForward, vec3::forward},
        {game::Actions::MoveRight, vec3::right},
        {game::Actions::MoveBackward, vec3::back},
        {game::Actions::MoveLeft, vec3::left},
    };
    for (const auto& [slots, direction] : keys) {
        const KeyCode key = _keyboardCodes[size_t(slots.keyboard)];
        if (key == KeyCode::None) continue;
        if (Input::GetKeyDown(key)) {
            SetAnimBool("MoveButtonHasPressed", false);
            clickMoveButton = true;
        }
        if (Input::GetKey(key)) {
            directionVector += direction;
            hasMoveButtonPressed = true;
        }
        if (Input::GetKeyUp(key)) {
            // The frame a key goes up still moves the character.
            clickMoveButton = false;
            directionVector += direction;
            if (!GetAnimBool("Move")) SetAnimBool("MoveButtonHasPressed", true);
        }
    }
}

void Controller::RunMovementStick() {
    auto* ui = UIManager.As<sortie::UIManager>().get();
    const int range = projectSettings ? projectSettings->StickRange : 0;
    if (MobileJoystick(StickKind::Controller, CurrentStickFrame(world()),
                       ui ? ui->moveStick.get() : nullptr,
                       ui ? ui->moveStickOutline.get() : nullptr, touchId, range,
                       MobileTouchjPointA, MobileTouchjPointB, MobileMoveStickDirection)) {
        if (!GetAnimBool("Move")) SetAnimBool("MoveButtonHasPressed", true);
        hasMoveButtonPressed = true;
    }
}

void Controller::LocomotionInput(float frameTime) {
    directionVector = vec3::zero;
    Animator* a = anim.get();
    if (isPause) {
        if (a) {
            a->SetFloat("Horizontal", 0, 0.3f, frameTime);
            a->SetFloat("Vertical", 0, 0.3f, frameTime);
        }
    } else {
        hasMoveButtonPressed = false;
        const bool touchScreen =
            Input::touchSupported() || (projectSettings && projectSettings->mobileDebug);
        auto axis = [](const std::string& name) {
            return name.empty() ? 0.0f : Input::GetAxis(name);
        };
        const float gamepadX = axis(_gamepadAxes[game::AxisSlots::MoveRight]);
        const float gamepadY = axis(_gamepadAxes[game::AxisSlots::MoveForward]);
        if (touchScreen) {
            // The on-screen stick sets hasMoveButtonPressed and "MoveButtonHasPressed" itself.
            RunMovementStick();
            directionVector = {MobileMoveStickDirection.x, 0, MobileMoveStickDirection.y};
        } else if (std::abs(gamepadX) > 0.1f || std::abs(gamepadY) > 0.1f) {
            if (!GetAnimBool("Move")) SetAnimBool("MoveButtonHasPressed", true);
            hasMoveButtonPressed = true;
            const bool invertX = projectSettings && projectSettings->invertAxes[0];
            const bool invertY = projectSettings && projectSettings->invertAxes[1];
            directionVector = {invertX ? -gamepadX : gamepadX, 0, invertY ? -gamepadY : gamepadY};
        } else {
            ReadMovementKeys();
        }
        SetAnimBool("PressMoveAxis", hasMoveButtonPressed);

        UpdateNoise(frameTime);
        CheckCollisionVector = directionVector * 100.0f;

        if (!CanMove) {
            SetAnimFloat("Horizontal", 0);
            SetAnimFloat("Vertical", 0);
        } else if (hasMoveButtonPressed &&
                   TypeOfCamera == CharacterHelper::CameraType::ThirdPerson) {
            if (a) {
                a->SetFloat("Horizontal", directionVector.x, 0.5f, frameTime);
                a->SetFloat("Vertical", directionVector.z, 0.5f, frameTime);
            }
        } else {
            SetAnimFloat("Horizontal", directionVector.x);
            SetAnimFloat("Vertical", directionVector.z);
        }
    }

    MoveVector = {GetAnimFloat("Horizontal"), 0, GetAnimFloat("Vertical")};

    if (GameObject* rig = thisCamera.get()) {
        const Vec3 input = transform().TransformDirection(
            {-directionVector.x, directionVector.y, directionVector.z});
        angleBetweenCharacterAndCamera = Helper::AngleBetween(input, rig->transform().forward());
        SetAnimFloat("Angle", angleBetweenCharacterAndCamera);
    }

    bool moving = false;
    if (hasMoveButtonPressed) {
        if (std::abs(MoveVector.x) > 0.2f || std::abs(MoveVector.z) > 0.2f) {
            SetAnimBool("MoveButtonHasPressed", false);
            SetAnimBool("Move", true);
            pressButtonTimeout = 0;
            clickMoveButton = false;
            moving = true;
        }
    } else {
        SetAnimBool("Move", false);
    }
    if (!moving && clickMoveButton) pressButtonTimeout += frameTime;

    ClassifyMoveDirection();
}

// --- the frame ---

void Controller::Update() {
    if (isCharacterInLobby) return;
    if (SphereCollider* noise = noiseCollider.get()) {
        // A silent character (radius 0, as at the start) has a sphere that reaches nothing:
        // switched off rather than given a degenerate shape.
        noise->SetEnabled(noiseRadius > 0);
        if (noiseRadius > 0) noise->radius = noiseRadius;
    }
    if (!ActiveCharacter) return;
    // (Damage intake from the body-part colliders joins with the damage model.)
    if (isMultiplayerCharacter) return;
    // (Health display and death check join with the damage model.)
    const float dt = world().time().delta();
    if (sortie::CharacterController* capsule = CharacterController.get())
        currentCharacterControllerCenter = capsule->center.y;
    // "CameraAngle": from the character's facing to the camera rig's (the locked top-down
    // look point joins with the camera rig).
    const bool lockedTopDown =
        TypeOfCamera == CharacterHelper::CameraType::TopDown && CameraParameters.LockCamera;
    if (GameObject* rig = thisCamera.get(); rig && !lockedTopDown)
        SetAnimFloat("CameraAngle",
                     Helper::AngleBetween(transform().forward(), rig->transform().forward()));
    changeCameraTypeTimeout += dt;
    if (projectSettings) {
        game::BindingView b{_keyboardCodes, _gamepadCodes, _gamepadButtonsAxes,
                            hasAxisButtonPressed};
        // The adjustment scene changes the view with C (its own keys are bound elsewhere).
        const bool viewKey =
            AdjustmentScene ? Input::GetKeyDown(KeyCode::C)
                            : game::ActionPressed(*projectSettings, b, game::Actions::ChangeView);
        if (viewKey) ChangeCameraType();
        if (game::ActionPressed(*projectSettings, b, game::Actions::Jump)) Jump();
    }
    PollSprintAndCrouch();
    LocomotionInput(dt);
    if (CameraRigLink* rig = CameraRig()) rig->AlignCharacterWithCamera(*this, dt);
    MoveStep(dt);
    if (TypeOfCamera == CharacterHelper::CameraType::FirstPerson ||
        MovementType == CharacterHelper::MovementType::FastAndAccurate)
        JumpStep(dt);
    GroundAndFallDetection();
}

// --- the camera rig ---

CameraRigLink* Controller::CameraRig() const {
    return dynamic_cast<CameraRigLink*>(CameraController.get());
}

bool Controller::ChangeCameraType() {
    CameraRigLink* rig = CameraRig();
    return rig && rig->PressViewKey(*this);
}

bool Controller::ChangeCameraType(CharacterHelper::CameraType type) {
    CameraRigLink* rig = CameraRig();
    return rig && rig->RequestView(*this, type);
}

void Controller::Jump() {
    using CT = CharacterHelper::CameraType;
    if (isCrouch || isJump || !activeJump || isPause || !onGround) return;
    if (TypeOfCamera == CT::ThirdPerson && !GetAnimBool("HasWeaponTaken")) return;
    if (Transform* head = BodyObjects.Head.get()) {
        if (Physics::Raycast(head->position(), vec3::up, HeightInfo, kRayLength,
                             Helper::layerMask()) &&
            HeightInfo.distance <= headHeight + 2) {
            newJumpHeight = HeightInfo.distance - 1;
            if (newJumpHeight < 2) {
                Log::Info("Your character has not jump because the ceiling is too low.", this);
                return;
            }
            isCeiling = true;
        }
    }
    isJump = true;
}

void Controller::JumpStep(float dt) {
    Transform& t = transform();
    Transform* hips = BodyObjects.Hips.get();
    RaycastHit hit;
    if (isJump && !startJumping) {
        SmoothIKSwitch = 0;
        SetAnimBool("Jump", true);
        if (hips && CastDown(hips->position(), hit)) {
            defaultDistance = hit.distance;
            setDefaultDistance = true;
        }
        JumpPosition = t.position().y + (isCeiling ? newJumpHeight : ViewSpeeds().JumpHeight);
        startJumping = true;
        flyingUp = true;
    }
    if (flyingUp && !flyingDown) {
        currentGravity = 0;
        const Vec3 p = t.position();
        t.SetPosition(
            mathx::Lerp(p, Vec3(p.x, JumpPosition, p.z), ViewSpeeds().JumpSpeed * 0.1f * dt));
        if (std::abs(t.position().y - JumpPosition) < 0.1f) {
            flyingUp = false;
            flyingDown = true;
        }
    }
    if (flyingDown) {
        currentGravity = mathx::Lerp(currentGravity, defaultGravity, dt);
        if (std::abs(currentGravity - defaultGravity) < 0.5f) currentGravity = defaultGravity;
    }
    if (!setDefaultDistance || !hips) return;
    const bool hitGround = CastDown(hips->position(), HeightInfo);
    if (onGround) {
        const bool rising = isJump && !(startJumping && flyingDown);
        if (!hitGround || (std::abs(HeightInfo.distance - defaultDistance) > 0.5f && !rising)) {
            onGround = false;
            SetAnimBool("Jump", true);
        }
        return;
    }
    if (!hitGround) return;
    if (DebugMode) {
        defaultDistance = HeightInfo.distance;
        SetAnimBool("Jump", false);
    } else if (std::abs(HeightInfo.distance - defaultDistance) <= 0.1f) {
        SetAnimBool("Jump", false);
        startJumping = flyingUp = flyingDown = isCeiling = isJump = false;
        SmoothIKSwitch = 1;
        onGround = true;
    }
}

void Controller::GroundAndFallDetection() {
    Transform* hips = BodyObjects.Hips.get();
    if (defaultHeight == -1 || !hips) return;
    const Vec3 forward = transform().forward();
    RaycastHit hit;
    if (CastDown(hips->position() - forward, hit))
        SetAnimBool("OnFloor", hit.distance <= defaultHeight + 1);
    if (CastDown(hips->position() + forward * 2.0f, hit)) {
        if (hit.distance > defaultHeight + 1) {
            if (GetAnimBool("OnFloorForward")) SetAnimFloat("FallingHeight", hit.distance);
            SetAnimBool("OnFloorForward", false);
        } else {
            SetAnimBool("OnFloorForward", true);
        }
    }
}

void Controller::MoveStep(float dt) {
    using CT = CharacterHelper::CameraType;
    const bool topDown = TypeOfCamera == CT::TopDown;
    const bool locked = topDown && CameraParameters.LockCamera;
    const Quat body = transform().rotation();
    const GameObject* rig = thisCamera.get();
    const Quat camera = rig ? rig->transform().rotation() : body;

    // 1-3. Into world space (the locked top-down view reads its input as world axes), at most
    // unit length.
    Vec3 move = MoveVector;
    if (!locked) move = (topDown || !isJump) ? body * move : camera * move;
    Vec3 probe = CheckCollisionVector;
    if (!topDown)
        probe = camera * probe;
    else if (!locked)
        probe = body * probe;
    move = Locomotion::LimitToUnitLength(move);
    probe = Locomotion::LimitToUnitLength(probe);
    CheckCollisionVector = probe;

    // 4. Speed eases toward the view's speed; in the air toward 2 m/s.
    const float k = MoveDirection == Direction::Stationary ? 0.5f : 3.0f;
    CurrentSpeed = mathx::Lerp(CurrentSpeed, MoveSpeed(), dt * k);
    if (!onGround || isJump) CurrentSpeed = mathx::Lerp(CurrentSpeed, 2.0f, dt * 3);
    if (CurrentSpeed < 0) CurrentSpeed = 0;

    // 5. Slope under and ahead of the hips tilts the obstacle probe.
    float slope = 0;
    if (Transform* hips = BodyObjects.Hips.get()) {
        RaycastHit below, ahead;
        if (CastDown(hips->position(), below)) {
            const Vec3 p1 = below.point + below.normal * 2.0f;
            if (CastDown(hips->position() + hips->forward(), ahead))
                slope = (ahead.point + ahead.normal * 2.0f - p1).y;
            else
                slope = -p1.y;
        }
    }

    // 6. Obstacle probe from the head.
    const Vec3 probeDirection{probe.x, slope, probe.z};
    const float probeLength = 10 * glm::length(probe);
    Transform* head = BodyObjects.Head.get();
    const bool hitSomething = head && probeLength > 0 &&
                              Physics::Raycast(head->position(), probeDirection, distanceInfo,
                                               probeLength, Helper::layerMask());
    const float obstacleDistance = TypeOfCamera == CT::FirstPerson ? 1.0f : 2.0f;
    if (hitSomething && distanceInfo.collider && distanceInfo.collider->isTrigger) {
        // A trigger changes nothing.
    } else if (hitSomething && distanceInfo.distance < obstacleDistance) {
        isObstacle = true;
        canMoveTimer = 0;
        if (TypeOfCamera == CT::FirstPerson) CurrentSpeed = 0;
    } else if (gameObject().activeInHierarchy()) {
        canMoveTimer += dt;
        if (canMoveTimer > 0.1f) isObstacle = false;
    }

    // 7-9. Move the capsule where root motion does not carry the character; gravity always.
    MoveVector = {move.x * CurrentSpeed, 0, move.z * CurrentSpeed};
    sortie::CharacterController* capsule = CharacterController.get();
    if (isObstacle) {
        SetAnimBool("Move", false);
        CanMove = false;
    } else {
        CanMove = true;
        bool byCapsule = false;
        const Animator* a = anim.get();
        auto inState = [a](std::string_view name) {
            return a && a->GetCurrentAnimatorStateInfo(0).IsName(name);
        };
        if (TypeOfCamera == CT::FirstPerson)
            byCapsule = true;
        else if (topDown)
            byCapsule = !inState("Grenade_Throw");
        else if (!isCrouch)
            byCapsule = isJump || (GetAnimBool("Aim") && !inState("Melee") &&
                                   !inState("Crouch Melee") && !GetAnimBool("Pause"));
        if (byCapsule && capsule) capsule->Move(MoveVector * dt);
    }
    if (capsule) capsule->Move(Vec3(0, currentGravity, 0) * dt);
}

void Controller::OnAnimatorMove() {
    using CT = CharacterHelper::CameraType;
    Animator* a = anim.get();
    if (isCharacterInLobby || !a || TypeOfCamera == CT::FirstPerson ||
        MovementType == CharacterHelper::MovementType::Realistic)
        return;
    const float divider = speedDevider == 0 ? 1.0f : speedDevider;
    SetAnimFloat("Speed Devider", TPspeedOffset / divider);
    const bool aiming = GetAnimBool("Aim");
    Transform& t = transform();
    if (TypeOfCamera == CT::ThirdPerson && !isJump && !aiming) {
        const Vec3 delta = a->deltaPosition() * (TPspeedOffset / divider);
        // Through the capsule mover, so that root motion climbs steps and slides along walls
        // instead of pushing the capsule into them. Only the horizontal part: the clips' own
        // rise and fall would lift the capsule off the ground, and gravity keeps it down.
        if (sortie::CharacterController* capsule = CharacterController.get())
            capsule->Move({delta.x, 0, delta.z});
        else
            t.SetPosition(t.position() + delta);
    }
    if (TypeOfCamera != CT::TopDown && !isJump && !aiming)
        t.SetRotation(a->deltaRotation() * t.rotation());
}

// --- footsteps ---

void Controller::PlayStepSound(float volume) {
    RaycastHit hit;
    if (!CastDown(transform().position() + vec3::up * 2.0f, hit) || !hit.collider) return;
    const Surface* surface = hit.collider->GetComponent<Surface>();
    AudioSource* source = FeetAudioSource.get();
    if (!source || !surface || !surface->CharacterFootstepsSounds ||
        surface->CharacterFootstepsSounds->empty())
        return;
    CharacterHelper::PlayStepSound(surface, *source, characterTag, volume, "character");
}

}  // namespace sortie
