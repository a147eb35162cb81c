// The character's movement: direction and noise, sprint and crouch, the jump, ground and fall
// detection, the move step and root motion.
#include "src/character/controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "src/character/locomotion.h"
#include "src/game/helper.h"

namespace sortie {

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
        BodyObjects.Hips && CastToFloor(BodyObjects.Hips->position(), down) &&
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

void Controller::Jump() {
    using CT = CharacterHelper::CameraType;
    if (isCrouch || isJump || !activeJump || isPause || !onGround) return;
    if (TypeOfCamera == CT::ThirdPerson && !GetAnimBool("HasWeaponTaken")) return;
    // Without its capsule the character would never come down again.
    if (!CharacterController) return;
    if (Transform* head = BodyObjects.Head.get()) {
        // The ray starts inside the capsule, under the head: a head already inside a low
        // ceiling (which a ray from the head would not see) leaves no room above it at all.
        const Vec3 h = head->position();
        const Vec3 origin{h.x, std::min(h.y, CapsuleCentre().y), h.z};
        if (Physics::Raycast(origin, vec3::up, HeightInfo, kRayLength, Helper::layerMask()) &&
            HeightInfo.point.y - h.y <= headHeight + 2) {
            newJumpHeight = HeightInfo.point.y - h.y - 1;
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
    if (isJump && !startJumping) {
        // The ground distance is the one measured on the ground 2 s after activation: taken
        // here, it would be measured in the air by a jump pressed mid-fall.
        SmoothIKSwitch = 0;
        SetAnimBool("Jump", true);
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
    if (!setDefaultDistance) return;
    const bool hitGround = CastDown(CapsuleCentre(), HeightInfo);
    // A capsule that stands on something is on the ground even where the ray from its centre
    // sees a drop: its rim rests on an edge it is walking off.
    const sortie::CharacterController* capsule = CharacterController.get();
    const bool standing = capsule && capsule->isGrounded();
    const bool rising = isJump && !(startJumping && flyingDown);
    if (onGround) {
        if (standing && !rising) return;
        if (!hitGround || (std::abs(HeightInfo.distance - defaultDistance) > 0.5f && !rising)) {
            onGround = false;
            SetAnimBool("Jump", true);
        }
        return;
    }
    if (DebugMode) {
        if (!hitGround) return;
        defaultDistance = HeightInfo.distance;
        SetAnimBool("Jump", false);
    } else if ((standing && !rising) ||
               (hitGround && std::abs(HeightInfo.distance - defaultDistance) <= 0.1f)) {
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

    // Speed eases toward the view's speed; in the air toward 2 m/s.
    const float k = MoveDirection == Direction::Stationary ? 0.5f : 3.0f;
    CurrentSpeed = mathx::Lerp(CurrentSpeed, MoveSpeed(), dt * k);
    if (!onGround || isJump) CurrentSpeed = mathx::Lerp(CurrentSpeed, 2.0f, dt * 3);
    if (CurrentSpeed < 0) CurrentSpeed = 0;

    // Slope: the rise of the ground from under the hips to 1 m ahead of them tilts the
    // obstacle probe. Level ground, or ground not found, leaves the probe level. The point
    // ahead is taken along the ground: the hips tilt down in a crouch.
    float slope = 0;
    if (Transform* hips = BodyObjects.Hips.get()) {
        RaycastHit below, ahead;
        Vec3 ahead1m = hips->forward();
        ahead1m.y = 0;
        ahead1m = glm::length(ahead1m) > 0.1f ? glm::normalize(ahead1m) : transform().forward();
        if (CastToFloor(hips->position(), below) &&
            CastToFloor(hips->position() + ahead1m, ahead))
            slope = (ahead.point + ahead.normal * 2.0f - (below.point + below.normal * 2.0f)).y;
    }

    // Obstacle probe from the head. Bodies are no walls: the "Enemy" layer (enemies, a
    // training dummy's bones) is left out as characters are, so the capsule alone keeps the
    // character off them and a melee weapon reaches them.
    const Vec3 probeDirection{probe.x, slope, probe.z};
    const float probeLength = 10 * glm::length(probe);
    Transform* head = BodyObjects.Head.get();
    const int probeMask = Helper::layerMask() & ~Layers::GetMask({"Enemy"});
    const bool hitSomething = head && probeLength > 0 &&
                              Physics::Raycast(head->position(), probeDirection, distanceInfo,
                                               probeLength, probeMask);
    const float obstacleDistance = TypeOfCamera == CT::FirstPerson ? 1.0f : 2.0f;
    if (hitSomething && distanceInfo.collider && distanceInfo.collider->isTrigger) {
        // A trigger changes nothing.
    } else if (hitSomething && distanceInfo.distance < obstacleDistance &&
               !WalkableGround(distanceInfo.normal)) {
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
            // In the air (a jump, or a fall off an edge) the clips carry nothing forward.
            byCapsule = isJump || (setDefaultDistance && !onGround) ||
                        (GetAnimBool("Aim") && !inState("Melee") && !inState("Crouch Melee") &&
                         !GetAnimBool("Pause"));
        if (byCapsule && capsule) capsule->Move(MoveVector * dt);
        MatchClipsToSpeed(byCapsule);
    }
    if (capsule) capsule->Move(Vec3(0, currentGravity, 0) * dt);
}

void Controller::MatchClipsToSpeed(bool byCapsule) {
    Animator* a = anim.get();
    if (!a) return;
    if (a->runtimeController() != gaitSpeedsSource_) {
        gaitSpeedsSource_ = a->runtimeController();
        gaitSpeeds_ = GaitMatch::ReadGaitSpeeds(*a);
    }
    if (a->HasParameter("Gait", AnimatorParameterType::Int)) {
        const bool forward = MoveDirection == Direction::Forward;
        a->SetInteger("Gait", int(GaitMatch::NearestGait(gaitSpeeds_, MoveSpeed(), forward)));
    }
    const float divider = speedDivider == 0 ? 1.0f : speedDivider;
    float playback = TPspeedOffset / divider;  // root motion carries the character
    if (byCapsule) {
        const float speed = glm::length(Vec3(MoveVector.x, 0, MoveVector.z));
        playback = GaitMatch::MatchingPlayback(speed, GaitMatch::PlayedGroundSpeed(*a));
    }
    SetAnimFloat("Speed Devider", playback);
}

void Controller::OnAnimatorMove() {
    using CT = CharacterHelper::CameraType;
    Animator* a = anim.get();
    if (isCharacterInLobby || !a || TypeOfCamera == CT::FirstPerson ||
        MovementType == CharacterHelper::MovementType::Realistic)
        return;
    const float divider = speedDivider == 0 ? 1.0f : speedDivider;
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

}  // namespace sortie
