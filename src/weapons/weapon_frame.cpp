// The weapon's per-frame step: preset changes, the first-person sway, the wall probe's
// placement, noise, the minigun barrel, timers, the automatic lowering, the hand step, the
// automatic reload and the input.
#include "engine/core/world.h"
#include "engine/math/mathx.h"
#include "src/weapons/weapon_holder_link.h"
#include "src/weapons/grenade_trajectory.h"
#include "src/weapons/hand_step.h"
#include "src/weapons/weapon_anim.h"
#include "src/weapons/weapon_controller.h"
#include "src/weapons/weapon_placement.h"

namespace sortie {
namespace {

using WeaponsHelper::TypeOfAttack;
using CameraType = CharacterHelper::CameraType;

constexpr float kAutoLowerSeconds = 5;  // an aim raised by an attack press drops after this

// Brings Euler angles to a signed range, so 350 becomes -10 and 180 stays. Without this, clamping
// and blending around a start near zero would go the long way round.
float Fold(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
Vec2 Fold(Vec2 v) { return {Fold(v.x), Fold(v.y)}; }

float SwayLimit(WeaponsHelper::WeaponWeight weight) {
    switch (weight) {
        case WeaponsHelper::WeaponWeight::Medium: return 4;
        case WeaponsHelper::WeaponWeight::Heavy: return 5;
        default: return 3;
    }
}

// The two position components hold the target's y and z. The current values begin at the start
// values, so the first sway step does not jump from zero.
void RecordSwayStart(HandsPositions& h, const Transform& target) {
    const Vec3 e = target.localEulerAngles();
    h.startHandRotation = Fold(Vec2{e.x, e.y});
    h.startHandPosition = {target.localPosition().y, target.localPosition().z};
    h.currentHandRotation = h.startHandRotation;
    h.currentHandPosition = h.startHandPosition;
}

// The offset is taken from the start values, not the current ones, so look input does not add up
// over frames. A delta of 10 with a limit of 3 turns the target by at most 3 degrees and shifts it
// by 0.02 m. At speed 7 and a 0.02 s frame the rotation closes 14% of its gap and the position 7%.
void Sway(HandsPositions& h, Transform& target, bool following, Vec2 mouseDelta, float speed,
          float rotationLimit, float dt) {
    constexpr float kPositionLimit = 0.3f;
    h.desiredHandRotation = following ? h.startHandRotation + mouseDelta : h.startHandRotation;
    h.desiredHandPosition =
        following ? h.startHandPosition + mouseDelta / 500.0f : h.startHandPosition;
    h.desiredHandRotation = Fold(h.desiredHandRotation);
    for (int i = 0; i < 2; ++i) {
        h.desiredHandRotation[i] = mathx::Clamp(h.desiredHandRotation[i],
                                                h.startHandRotation[i] - rotationLimit,
                                                h.startHandRotation[i] + rotationLimit);
        h.desiredHandPosition[i] = mathx::Clamp(h.desiredHandPosition[i],
                                                h.startHandPosition[i] - kPositionLimit,
                                                h.startHandPosition[i] + kPositionLimit);
        h.currentHandRotation[i] =
            mathx::Lerp(h.currentHandRotation[i], h.desiredHandRotation[i], dt * speed);
        h.currentHandPosition[i] =
            mathx::Lerp(h.currentHandPosition[i], h.desiredHandPosition[i], dt * speed * 0.5f);
    }
    // The z angle and x position are read back from the target, so the sway leaves them as other
    // code set them.
    const Vec3 e = target.localEulerAngles();
    target.SetLocalEulerAngles({h.currentHandRotation.x, h.currentHandRotation.y, e.z});
    const Vec3 p = target.localPosition();
    target.SetLocalPosition({p.x, h.currentHandPosition.x, h.currentHandPosition.y});
}

}  // namespace

namespace WeaponsHelper {

// The first-person hand targets follow the camera's look input with a lag (local weapons,
// first person only).
void SmoothWeponMovement(WeaponController& w, float dt) {
    const Controller* c = w.Controller.get();
    const CameraController* rig = weapons::RigOf(c);
    Transform* right = w.IkObjects.RightObject.get();
    Transform* left = w.IkObjects.LeftObject.get();
    if (!c || !rig || !right || !left || c->AdjustmentScene || w.isMultiplayerWeapon ||
        c->TypeOfCamera != CameraType::FirstPerson)
        return;
    const bool taken = weapons::AnimBool(c, "HasWeaponTaken");
    // The rest pose is recorded once, in Idle with the weapon taken. Values caught during the take
    // animation would become the centre of all later sway.
    if (!w.firstTake && weapons::LayerIn(c, 1, "Idle") && taken &&
        weapons::AnimBool(c, "CanWalkWithWeapon")) {
        RecordSwayStart(w.RightHandPositions, *right);
        RecordSwayStart(w.LeftHandPositions, *left);
        w.firstTake = true;
    }
    // The sway stands back while aiming, a hand transition or the wall pose places the hands. The
    // current values are kept, so it resumes from where it stopped.
    if (!c->smoothWeapons || !w.firstTake || !taken || weapons::LayerIn(c, 1, "Take Weapon") ||
        w.isAimEnabled || !w.setHandsPositionsAim || !w.setHandsPositionsObjectDetection ||
        w.DetectObject || (w.isShotgun && weapons::LayerIn(c, 1, "Attack")))
        return;
    // In other states the targets ease back to their start values instead of stopping where they
    // are.
    const bool following = weapons::LayerIn(c, 1, "Idle") || weapons::LayerIn(c, 1, "Walk") ||
                           weapons::LayerIn(c, 1, "Attack");
    const float limit = SwayLimit(w.Weight);
    Sway(w.RightHandPositions, *right, following, rig->mouseDelta, 7, limit, dt);
    // The left target sways by itself only for one-handed weapons, and more slowly: about 9% of
    // the gap at a 0.02 s frame against 14% for the right.
    if (w.numberOfUsedHands == 1)
        Sway(w.LeftHandPositions, *left, following, rig->mouseDelta, 14.0f / 3.0f, limit, dt);
}

// Spins a minigun's barrel by BarrelRotationSpeed degrees this frame about its axis.
void MinigunBarrelRotation(WeaponController& w) {
    const Attack* a = w.CurrentAttack();
    if (!a || a->AttackType != TypeOfAttack::Minigun || !a->Barrel) return;
    const Controller* c = w.Controller.get();
    if ((c && c->isPause) || weapons::CameraPaused(c)) return;
    Vec3 axis{0};
    // The enumeration's value is the index of the axis component, and the modulo keeps a larger
    // stored value inside the vector.
    axis[static_cast<int>(a->BarrelRotationAxes) % 3] = 1;
    Transform& barrel = a->Barrel->transform();
    // Multiplying on the right turns the barrel about its own local axis, on top of the rotation
    // it already has.
    barrel.SetLocalRotation(barrel.localRotation() * mathx::AngleAxis(w.BarrelRotationSpeed, axis));
}

}  // namespace WeaponsHelper

// The order matters: the preset is settled before the hands are placed, the timers advance before
// the automatic lowering reads them, and input comes last. Everything down to the wall check also
// runs for remote copies. Without a current attack the whole step is skipped.
void WeaponController::Update() {
    const float dt = world().time().delta();
    sortie::Controller* c = Controller.get();
    WeaponsHelper::Attack* a = CurrentAttack();
    if (!a) return;

    // Each view has its preset (the first-person one holds the weapon in sight).
    if (c && !c->AdjustmentScene && c->TypeOfCamera != presetView_) {
        // Choosing the slot comes before the index comparison below, so a new preset is placed in
        // the same frame.
        WeaponsHelper::SetHandsSettingsSlot(SettingsSlotIndex, c->characterTag, c->TypeOfCamera, *this);
        presetView_ = c->TypeOfCamera;
    }
    if (SettingsSlotIndex != lastSettingsSlotIndex) {
        WeaponsHelper::SetWeaponPositions(*this, true, c ? c->DirectionObject.get() : nullptr);
        lastSettingsSlotIndex = SettingsSlotIndex;
    }
    WeaponsHelper::SmoothWeponMovement(*this, dt);

    // The wall probe sits at the muzzle (at the right hand for melee and grenades).
    if (c && !c->AdjustmentScene && !DetectObject && setHandsPositionsObjectDetection)
        if (Transform* probe = c->ColliderToObjectsDetection.get()) {
            // The probe stays where it was during the wall pose and hand transitions, so the pose
            // does not move the box that decides when it ends. It also stays put when the chosen
            // transform is missing.
            const bool hand = a->AttackType == TypeOfAttack::Melee ||
                              a->AttackType == TypeOfAttack::Grenade;
            Transform* at = hand ? IkObjects.RightObject.get() : a->AttackSpawnPoint.get();
            if (at) probe->SetPositionAndRotation(at->position(), at->rotation());
        }

    // The target SwitchAttack moves the character's noise towards: a radius of 4 with a multiplier
    // of 1.5 gives 6.
    if (c) currentNoiseRadius = c->noiseRadius * a->AttackNoiseRadiusMultiplier;
    WeaponsHelper::MinigunBarrelRotation(*this);
    rateOfAttackTimer += dt;
    disableAimAfterAttackTimer += dt;

    if (c && c->TypeOfCamera == CameraType::ThirdPerson &&
        disableAimAfterAttackTimer > kAutoLowerSeconds && isAimEnabled &&
        aimWasSetBeforeAttack && !isReloadEnabled) {
        // Aim toggles, and the isAimEnabled test makes this a lowering. An aim the player raised
        // does not carry the flag and stays up. The timer runs on during a reload, so an overdue
        // lowering follows as soon as the reload ends.
        Aim(true, false, false);
        aimWasSetBeforeAttack = false;
    }

    // Runs before the wall check, which acts only between hand transitions and so sees the
    // transition flags as this frame left them.
    IKHelper::ManageHandsPositions(*this, dt);
    // Every held weapon, a remote copy's too, so that its hands take the wall pose.
    CheckWall();

    // From here on only a local, active character's weapon held by an inventory goes on to the
    // grenade arc, the automatic reload and the input.
    if (!Holder() || !c || c->AdjustmentScene || isMultiplayerWeapon || !c->ActiveCharacter)
        return;
    WeaponsHelper::UpdateGrenadeArc(*this);
    // startReload marks a reload already pending, so an empty magazine does not ask for another
    // one each frame.
    if (autoReload && a->curAmmo <= 0 && !isReloadEnabled && !startReload)
        StartAutoReload();
    // Kept last because the input can change the current attack, after which `a` would still point
    // to the mode just left.
    CheckButtons();
}

}  // namespace sortie
