/*
 * Turns the character and its upper body toward the view in separate steps that share the
 * Controller's state. SnapAlignCharacterWithCamera eases the whole character round. BodyLookAt
 * moves the stored limits first and then aims TopBody within them. TopBodyOffset adds the
 * configured offsets, and BodyRotate takes those offsets out again when it measures TopBody, so it
 * expects them to be applied already.
 */
#include "src/camera/body_alignment.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "src/camera/camera_controller.h"
#include "src/camera/rig_queries.h"
#include "src/character/controller.h"
#include "src/game/helper.h"

namespace sortie::body {

using camera::AnimBool;
using camera::AnimFloat;
using CharacterHelper::CameraType;

namespace {

// A missing animator or one without layers answers false, so callers fall through to their cases
// that need no state.
bool BaseStateIs(const Controller& c, std::string_view state) {
    const Animator* a = c.anim.get();
    return a && a->layerCount() > 0 && a->GetCurrentAnimatorStateInfo(0).IsName(state);
}

// Slerp of the character toward its own Euler angles with the yaw turned by `angle`.
void TurnBy(Controller& c, float angle, float factor, float frameTime) {
    // The slerp covers a share of the remaining turn: factor 5 at a 0.02 s frame gives 0.1, so a
    // 90 degree error on an upright character shrinks by about 9 degrees.
    Transform& t = c.transform();
    const Vec3 e = t.eulerAngles();
    t.SetRotation(
        mathx::Slerp(t.rotation(), mathx::Euler(e.x, e.y + angle, e.z), frameTime * factor));
}

float YawOf(const Vec3& direction) {
    return mathx::EulerAngles(mathx::LookRotation(direction)).y;
}
float PitchOf(const Vec3& direction) {
    return mathx::EulerAngles(mathx::LookRotation(direction)).x;
}

}  // namespace

float FoldAngle(float degrees) {
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 270 becomes -90, and -180 becomes 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

float YawError(const Transform& anchor, const Transform& pivot) {
    const Vec3 a = anchor.forward(), p = pivot.forward();
    constexpr float kFlat = 1e-4f;  // squared horizontal length below which there is no heading
    // For a unit forward this means within about 0.6 degrees of vertical, where the heading from
    // atan2 would jump about on tiny changes.
    if (a.x * a.x + a.z * a.z < kFlat || p.x * p.x + p.z * p.z < kFlat) return 0;
    return mathx::DeltaAngle(std::atan2(a.x, a.z) * mathx::kRad2Deg,
                             std::atan2(p.x, p.z) * mathx::kRad2Deg);
}

void SnapAlignCharacterWithCamera(Controller& c, float frameTime) {
    const bool aim = AnimBool(c, "Aim");
    const CameraType view = c.TypeOfCamera;
    const bool locked = c.CameraParameters.LockCamera;
    const CameraController* rig = c.CameraController.As<CameraController>().get();
    const Transform* pivot = rig ? rig->MainCamera.get() : nullptr;
    const float yaw = c.transform().eulerAngles().y;

    // Aiming rules out the upright walk and run states but not the crouched walk, which takes this
    // case either way.
    if ((!aim && (BaseStateIs(c, "Walk_Forward") || BaseStateIs(c, "Run_Forward"))) ||
        BaseStateIs(c, "Crouch_Walk_Forward")) {
        // With the camera 135 degrees or more off, the character keeps its heading; the later
        // cases are not tried, since this one was already chosen.
        if (std::fabs(c.angleBetweenCharacterAndCamera) < 135)
            TurnBy(c, c.angleBetweenCharacterAndCamera, 3, frameTime);
    } else if ((std::fabs(c.MoveVector.x) > 0.8f || std::fabs(c.MoveVector.z) > 0.8f) &&
               (aim || view == CameraType::FirstPerson ||
                (view == CameraType::TopDown && !locked))) {
        if (pivot) TurnBy(c, mathx::DeltaAngle(yaw, pivot->eulerAngles().y), 5, frameTime);
    } else if (aim || view == CameraType::TopDown || BaseStateIs(c, "Falling Loop")) {
        // A locked top-down view faces the BodyLookAt point, because there the camera's yaw does
        // not say where the character aims.
        if (view == CameraType::TopDown && locked) {
            if (rig && rig->BodyLookAt) {
                const Vec3 to = rig->BodyLookAt->position() - c.transform().position();
                TurnBy(c, Helper::AngleBetween(c.transform().forward(), to), 5, frameTime);
            }
        } else if (pivot) {
            TurnBy(c, mathx::DeltaAngle(yaw, pivot->eulerAngles().y), 5, frameTime);
        }
    }
    // Stored even when no case turned the character, so it matches the transform after each call.
    c.CurrentRotation = c.transform().rotation();
}

namespace {

void EaseLimits(Controller& c, const HeldWeapon& weapon, float frameTime) {
    const bool aim = AnimBool(c, "Aim");
    const bool topDown = c.TypeOfCamera == CameraType::TopDown;
    if (weapon.held && weapon.inventoryHasAnyWeapon &&
        (topDown || (aim && !weapon.currentAttackIsMelee))) {
        // A crouched character that is not aiming opens the limits only in the listed crouch-aim
        // states; otherwise the return below leaves them where they are, neither opening nor
        // shutting.
        const bool opens = !c.isCrouch || aim || BaseStateIs(c, "Crouch_Aim_Idle") ||
                           BaseStateIs(c, "Crouch_Aim_Turn_90_L") ||
                           BaseStateIs(c, "Crouch_Aim_Turn_90_R");
        if (!opens) return;
        const auto& p = c.CameraParameters;
        // First and third person share the fp pair here; only the top-down view has its own.
        const float pMax = topDown ? p.tdXLimitMax : p.fpXLimitMax;
        const float pMin = topDown ? p.tdXLimitMin : p.fpXLimitMin;
        // Opening is three times faster while CameraAngle is within 45 degrees. At 0.02 s the
        // share is 0.06 against 0.02, so a yaw limit at 0 moves to 3.6 or 1.2 on its way to 60.
        const float t = std::fabs(AnimFloat(c, "CameraAngle")) < 45 ? frameTime * 3 : frameTime;
        c.bodyRotationUpLimit_y = mathx::Lerp(c.bodyRotationUpLimit_y, kOpenYawLimit, t);
        c.bodyRotationDownLimit_y = mathx::Lerp(c.bodyRotationDownLimit_y, -kOpenYawLimit, t);
        c.bodyRotationUpLimit_x = mathx::Lerp(c.bodyRotationUpLimit_x, pMax + kOpenPitchAbove, t);
        c.bodyRotationDownLimit_x = mathx::Lerp(c.bodyRotationDownLimit_x, pMin, t);
        return;
    }
    // Shutting uses rate 3, or 10 when crouched with a weapon in the hands, so the body
    // straightens sooner there.
    float r = 3;
    if (weapon.held) r = c.isCrouch ? 10 : 3;
    const float t = frameTime * r;
    c.bodyRotationUpLimit_y = mathx::Lerp(c.bodyRotationUpLimit_y, 0, t);
    c.bodyRotationDownLimit_y = mathx::Lerp(c.bodyRotationDownLimit_y, 0, t);
    c.bodyRotationUpLimit_x = mathx::Lerp(c.bodyRotationUpLimit_x, 0, t);
    c.bodyRotationDownLimit_x = mathx::Lerp(c.bodyRotationDownLimit_x, 0, t);
}

}  // namespace

void BodyLookAt(Controller& c, const Transform& bodyLookAt, const HeldWeapon& weapon,
                float frameTime) {
    Transform* topBody = c.BodyObjects.TopBody.get();
    Transform* direction = c.DirectionObject.get();
    if (!topBody || !direction) return;
    if (!c.isMultiplayerCharacter) EaseLimits(c, weapon, frameTime);

    const Vec3 d = bodyLookAt.position() - direction->position();
    const Vec3 e = direction->eulerAngles();
    // The difference runs from the target to the current direction, so the turns below negate it:
    // facing 10 with the target at 40 gives -30, and TopBody turns by +30.
    float yaw = mathx::DeltaAngle(FoldAngle(YawOf(d)), FoldAngle(e.y));
    float pitch = mathx::DeltaAngle(FoldAngle(PitchOf(d)), FoldAngle(e.x));

    yaw = mathx::Clamp(yaw, c.bodyRotationDownLimit_y, c.bodyRotationUpLimit_y);
    // Only a clamped pitch is reported through bodyLimit; a clamped yaw leaves no trace.
    if (pitch > c.bodyRotationUpLimit_x || pitch < c.bodyRotationDownLimit_x) {
        pitch = mathx::Clamp(pitch, c.bodyRotationDownLimit_x, c.bodyRotationUpLimit_x);
        c.bodyLimit = true;
    } else {
        c.bodyLimit = false;
    }
    // The limits and bodyLimit are up to date by now, but the pose is left alone because
    // TopBodyOffset sets TopBody's angles outright in this scene.
    if (c.AdjustmentScene) return;
    // Read once so that both turns share a pivot; the right axis is read after the yaw turn.
    const Vec3 pivot = direction->position();
    topBody->RotateAround(pivot, vec3::up, -yaw);
    topBody->RotateAround(pivot, direction->right(), -pitch);
}

void TopBodyOffset(Controller& c) {
    Transform* topBody = c.BodyObjects.TopBody.get();
    if (!topBody) return;
    const auto& o = c.CharacterOffset;
    if (c.AdjustmentScene) {
        topBody->SetEulerAngles({o.xRotationOffset, o.yRotationOffset, o.zRotationOffset});
        return;
    }
    // Each turn acts in the space left by the one before, so swapping the x, y, z order would give
    // another pose for the same offsets.
    topBody->Rotate({o.xRotationOffset, 0, 0});
    topBody->Rotate({0, o.yRotationOffset, 0});
    topBody->Rotate({0, 0, o.zRotationOffset});
}

void BodyRotate(Controller& c) {
    Transform* topBody = c.BodyObjects.TopBody.get();
    if (!topBody || c.DebugMode) return;
    const Vec3 local = topBody->localEulerAngles();
    c.BodyLocalEulerAngles = {FoldAngle(local.x), FoldAngle(local.y), local.z};

    Transform& t = c.transform();
    const Vec3 e = t.eulerAngles();
    // The configured yaw offset is taken out, so that it does not count as the upper body leading
    // the legs.
    const float a =
        mathx::DeltaAngle(e.y, topBody->eulerAngles().y - c.CharacterOffset.yRotationOffset);
    if (c.TypeOfCamera == CameraType::FirstPerson) {
        if (a > kFirstPersonBodyLead) {
            // Only the excess is turned: a lead of 70 degrees rotates the character by 20, and the
            // branch below mirrors this for -70.
            c.RotationAngle = mathx::Euler(e.x, e.y + (a - kFirstPersonBodyLead), e.z);
            t.SetRotation(c.RotationAngle);
        } else if (a < -kFirstPersonBodyLead) {
            c.RotationAngle = mathx::Euler(e.x, e.y - (-kFirstPersonBodyLead - a), e.z);
            t.SetRotation(c.RotationAngle);
        }
    }
    // Read again after the possible turn above, so the pitches describe the final pose rather than
    // the angles in e.
    c.hipsAngleX = t.eulerAngles().x;
    c.spineAngleX = topBody->eulerAngles().x - c.CharacterOffset.xRotationOffset;
    c.middleAngleX = mathx::DeltaAngle(c.hipsAngleX, c.spineAngleX);
}

}  // namespace sortie::body
