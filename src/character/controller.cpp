#include "src/character/controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "src/character/body_part_collider.h"
#include "src/character/character_roster.h"
#include "src/character/footsteps.h"
#include "src/character/locomotion.h"
#include "src/character/noise_collider.h"
#include "src/character/surface.h"
#include "src/game/action_polling.h"
#include "src/game/game_manager.h"
#include "src/game/helper.h"
#include "src/character/inventory_link.h"

namespace sortie {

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
    if (Allowed(current, p)) return current;
    for (CT view : {CT::FirstPerson, CT::TopDown, CT::ThirdPerson})
        if (Allowed(view, p)) return view;
    return std::nullopt;
}

void Controller::Awake() {
    world().System<CharacterRoster>().Add(this);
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
    for (const auto& component : gameObject().components())
        if (dynamic_cast<InventoryLink*>(component.get())) {
            WeaponManager = component.get();
            break;
        }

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
    // The bones every step reads; without one its steps go on without it.
    auto reportMissingBone = [this](const char* name, const Ref<Transform>& bone) {
        if (!bone)
            Log::Warning(std::string("<color=yellow>Missing component</color> [BodyObjects.") +
                             name + "]. Please, add it.",
                         this);
    };
    BodyObjects.Visit(reportMissingBone);
}

void Controller::OnDestroy() {
    if (auto* roster = world().FindSystem<CharacterRoster>()) roster->Remove(this);
}

void Controller::OnEnable() {
    if (isCharacterInLobby) return;
    // The waits of the last activation end here. The crouch lock would have given crouch
    // input back; stopped early it must do so now, or crouching stays refused for good.
    StopAllRoutines();
    capsuleHeightRoutine_ = 0;
    crouchTimeOut = true;

    // Health: remembered at the first activation, restored at every later one.
    if (firstTake) {
        healthPercent = PlayerHealth;
        BuildTouchControls();
        firstTake = false;
    } else {
        PlayerHealth = healthPercent;
    }

    // Bindings.
    ConvertBindings();

    // Animator: the character's controller inside a fresh override controller.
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

    // The aiming pivot.
    if (Transform* direction = DirectionObject.get())
        direction->SetLocalEulerAngles(CharacterOffset.directionObjRotation);
    else
        Log::Error(
            "<color=yellow>Missing component</color>: [Direction Object]. Please create your "
            "character again.",
            this);

    // The camera rig: unless configured, the rig on a child of this character.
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

    // Heights are measured once the character has settled.
    StartRoutine([](Controller* self) -> Routine {
        co_await Wait(2.0f);
        self->MeasureHeights();
    }(this));

    // The feet's sound source is a helper object, kept out of the hierarchy lists.
    if (AudioSource* feet = FeetAudioSource.get()) feet->gameObject().hideInHierarchy = true;

    // Gravity of the move step; the hold-crouch latch starts released.
    defaultGravity = currentGravity = Physics::gravity().y;
    deactivateCrouch = true;

    // The capsule centre sits at minus the character height offset.
    defaultCharacterCenter = -CharacterOffset.CharacterHeight;
    if (capsule) capsule->center.y = defaultCharacterCenter;

    // The noise sphere enemies hear the character through.
    if (!noiseCollider) noiseCollider = CreateNoiseCollider(transform());

    // Remote copies take their view's animator flags from the camera rig; every other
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

void Controller::Start() {
    if (isCharacterInLobby) return;
    // The damage bones get their records; then the wall-check object.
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
    // The ground distance the jump and fall check compares with, from the capsule's centre:
    // unlike the hips, it stays where it is whatever the pose, crouched or in a jump.
    if (CastDown(CapsuleCentre(), hit)) {
        defaultDistance = hit.distance;
        setDefaultDistance = true;
    }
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

Vec3 Controller::CapsuleCentre() const {
    const Transform& t = transform();
    if (const sortie::CharacterController* capsule = CharacterController.get())
        return t.TransformPoint(capsule->center);
    return t.position() + vec3::up * -CharacterOffset.CharacterHeight;
}

bool Controller::CastToFloor(const Vec3& at, RaycastHit& hit) const {
    return CastDown({at.x, std::max(at.y, CapsuleCentre().y), at.z}, hit);
}

bool Controller::WalkableGround(const Vec3& normal) const {
    const sortie::CharacterController* capsule = CharacterController.get();
    const float slopeLimit = capsule ? capsule->slopeLimit : 45.0f;
    return normal.y >= std::cos(glm::radians(slopeLimit)) - 1e-4f;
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
    return Locomotion::MoveSpeed(ViewSpeeds(), MoveDirection, isSprint, isCrouch, speedDivider);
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
    GetDamageInBodyColliders();
    if (isMultiplayerCharacter) return;
    CheckHealth();
    if (!enabled()) return;  // died
    const float dt = world().time().delta();
    if (sortie::CharacterController* capsule = CharacterController.get())
        currentCharacterControllerCenter = capsule->center.y;
    // "CameraAngle": from the character's facing to where it looks: the camera's forward, or
    // in the locked top-down view the aim point.
    const bool lockedTopDown =
        TypeOfCamera == CharacterHelper::CameraType::TopDown && CameraParameters.LockCamera;
    if (lockedTopDown) {
        if (CameraRigLink* rig = CameraRig())
            if (const auto aim = rig->AimPoint())
                SetAnimFloat("CameraAngle", Helper::AngleBetween(transform().forward(),
                                                                 *aim - transform().position()));
    } else if (GameObject* rig = thisCamera.get()) {
        SetAnimFloat("CameraAngle",
                     Helper::AngleBetween(transform().forward(), rig->transform().forward()));
    }
    changeCameraTypeTimeout += dt;
    if (projectSettings) {
        const game::BindingView b = Bindings();
        // The adjustment scene changes the view with C (its own keys are bound elsewhere).
        const bool viewKey =
            AdjustmentScene ? Input::GetKeyDown(KeyCode::C)
                            : game::ActionPressed(*projectSettings, b, game::Actions::ChangeView);
        if (viewKey) ChangeCameraType();
        if (game::ActionPressed(*projectSettings, b, game::Actions::Jump)) Jump();
    }
    PollSprintAndCrouch();
    // A change to top down ends a crouch, but not under a ceiling too low to stand in; the
    // view has no crouch control, so that crouch ends by itself once there is room.
    if (isCrouch && TypeOfCamera == CharacterHelper::CameraType::TopDown) DeactivateCrouch();
    LocomotionInput(dt);
    if (CameraRigLink* rig = CameraRig()) rig->AlignCharacterWithCamera(*this, dt);
    MoveStep(dt);
    if (TypeOfCamera == CharacterHelper::CameraType::FirstPerson ||
        MovementType == CharacterHelper::MovementType::FastAndAccurate)
        JumpStep(dt);
    GroundAndFallDetection();
}

// --- the camera rig ---

InventoryLink* Controller::Inventory() const {
    return dynamic_cast<InventoryLink*>(WeaponManager.get());
}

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
