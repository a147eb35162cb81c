#pragma once
// WeaponInfo: one hand-placement preset of a weapon. Vectors are local to the hand IK
// targets' parent (or to the right hand for the weapon itself); rotations are Euler degrees.
// The weapon works on copies (CurrentWeaponInfo), so the authored presets stay untouched.
#include <string_view>

#include "engine/math/mathx.h"

namespace sortie::WeaponsHelper {

// Which state's four hand vectors a Clone* operation reads.
enum class HandState { Norm, Crouch, Aim, Wall, None };
// "Norm", "Crouch", "Aim" or "Wall"; any other name is None.
HandState HandStateByName(std::string_view name);

struct WeaponInfo {
    Vec3 SaveTime{0}, SaveDate{0};  // adjustment-tool bookkeeping
    bool HasTime = false;
    bool disableIkInNormalState = false;  // standing in third person the hands follow the clip
    bool disableIkInCrouchState = false;
    bool disableElbowIK = true;

    Vec3 WeaponSize{0};  // local scale in the hand; zero keeps the template's scale
    Vec3 WeaponPosition{0}, WeaponRotation{0};

    Vec3 RightHandPosition{0}, LeftHandPosition{0}, RightHandRotation{0}, LeftHandRotation{0};
    Vec3 RightCrouchHandPosition{0}, LeftCrouchHandPosition{0};
    Vec3 RightCrouchHandRotation{0}, LeftCrouchHandRotation{0};
    Vec3 RightAimPosition{0}, LeftAimPosition{0}, RightAimRotation{0}, LeftAimRotation{0};
    Vec3 RightElbowPosition{0}, LeftElbowPosition{0};
    Vec3 RightHandWallPosition{0}, LeftHandWallPosition{0};
    Vec3 RightHandWallRotation{0}, LeftHandWallRotation{0};

    // Finger and thumb bend angles, degrees.
    float FingersRightX = 0, FingersLeftX = 0, FingersRightY = 0, FingersLeftY = 0;
    float FingersRightZ = 0, FingersLeftZ = 0, ThumbRightX = 0, ThumbLeftX = 0;
    float ThumbRightY = 0, ThumbLeftY = 0, ThumbRightZ = 0, ThumbLeftZ = 0;

    float timeInHand_FPS = 2, timeBeforeCreating_FPS = 1;  // no reader
    float timeInHand_TPS = 2, timeBeforeCreating_TPS = 1;

    // A state counts as configured when any of its hand vectors is not zero.
    bool HasNormal() const;
    bool HasCrouch() const;
    bool HasAim() const;
    bool HasWall() const;
    bool HasElbows() const;

    // Copies every field of `from`.
    void Clone(const WeaponInfo& from);
    // Copy the four hand vectors of `from`'s state `fromState` into this preset's normal,
    // crouch, aim or wall vectors, then the weapon placement. "Norm" into the normal state
    // also copies disableIkInNormalState, "Crouch" into the crouch state
    // disableIkInCrouchState; an unknown state name copies the placement only.
    void CloneToNorm(const WeaponInfo& from, std::string_view fromState);
    void CloneToCrouch(const WeaponInfo& from, std::string_view fromState);
    void CloneToAim(const WeaponInfo& from, std::string_view fromState);
    void CloneToWall(const WeaponInfo& from, std::string_view fromState);
    void WeaponClone(const WeaponInfo& from);  // size, position, rotation
    void ElbowsClone(const WeaponInfo& from);  // disableElbowIK and the elbow hints
    void FingersClone(const WeaponInfo& from); // the twelve finger floats

    template <class V>
    void Visit(V& v) {
        v("SaveTime", SaveTime);
        v("SaveDate", SaveDate);
        v("HasTime", HasTime);
        v("disableIkInNormalState", disableIkInNormalState);
        v("disableIkInCrouchState", disableIkInCrouchState);
        v("disableElbowIK", disableElbowIK);
        v("WeaponSize", WeaponSize);
        v("WeaponPosition", WeaponPosition);
        v("WeaponRotation", WeaponRotation);
        v("RightHandPosition", RightHandPosition);
        v("LeftHandPosition", LeftHandPosition);
        v("RightHandRotation", RightHandRotation);
        v("LeftHandRotation", LeftHandRotation);
        v("RightCrouchHandPosition", RightCrouchHandPosition);
        v("LeftCrouchHandPosition", LeftCrouchHandPosition);
        v("RightCrouchHandRotation", RightCrouchHandRotation);
        v("LeftCrouchHandRotation", LeftCrouchHandRotation);
        v("RightAimPosition", RightAimPosition);
        v("LeftAimPosition", LeftAimPosition);
        v("RightAimRotation", RightAimRotation);
        v("LeftAimRotation", LeftAimRotation);
        v("RightElbowPosition", RightElbowPosition);
        v("LeftElbowPosition", LeftElbowPosition);
        v("RightHandWallPosition", RightHandWallPosition);
        v("LeftHandWallPosition", LeftHandWallPosition);
        v("RightHandWallRotation", RightHandWallRotation);
        v("LeftHandWallRotation", LeftHandWallRotation);
        v("FingersRightX", FingersRightX);
        v("FingersLeftX", FingersLeftX);
        v("FingersRightY", FingersRightY);
        v("FingersLeftY", FingersLeftY);
        v("FingersRightZ", FingersRightZ);
        v("FingersLeftZ", FingersLeftZ);
        v("ThumbRightX", ThumbRightX);
        v("ThumbLeftX", ThumbLeftX);
        v("ThumbRightY", ThumbRightY);
        v("ThumbLeftY", ThumbLeftY);
        v("ThumbRightZ", ThumbRightZ);
        v("ThumbLeftZ", ThumbLeftZ);
        v("timeInHand_FPS", timeInHand_FPS);
        v("timeBeforeCreating_FPS", timeBeforeCreating_FPS);
        v("timeInHand_TPS", timeInHand_TPS);
        v("timeBeforeCreating_TPS", timeBeforeCreating_TPS);
    }
};

}  // namespace sortie::WeaponsHelper
