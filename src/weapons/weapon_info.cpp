/*
 * Compares hand presets with zero and copies them between states. VectorsOf maps a state to its
 * four vectors inside a preset, and both the Has* tests and the CloneTo* copies go through it, so
 * the state-to-field table exists once. A CloneTo* call turns the state name into a HandState,
 * copies the four vectors if the name is known, and ends with WeaponClone. Elbows and fingers are
 * not part of that path and have their own copies.
 */
#include "src/weapons/weapon_info.h"

namespace sortie::WeaponsHelper {
namespace {

// Compares exactly, with no tolerance: a component of 0.0001 already makes the vector count as
// set.
bool NonZero(const Vec3& v) { return v.x != 0 || v.y != 0 || v.z != 0; }

// The four hand vectors of one state, by reference into a preset.
struct HandVectors {
    Vec3* rightPosition;
    Vec3* leftPosition;
    Vec3* rightRotation;
    Vec3* leftRotation;
};

// The pointers aim into `w` and are good only as long as it lives. None yields four nulls, so a
// caller must rule that state out before it dereferences them.
HandVectors VectorsOf(WeaponInfo& w, HandState state) {
    switch (state) {
        case HandState::Norm:
            return {&w.RightHandPosition, &w.LeftHandPosition, &w.RightHandRotation,
                    &w.LeftHandRotation};
        case HandState::Crouch:
            return {&w.RightCrouchHandPosition, &w.LeftCrouchHandPosition,
                    &w.RightCrouchHandRotation, &w.LeftCrouchHandRotation};
        case HandState::Aim:
            return {&w.RightAimPosition, &w.LeftAimPosition, &w.RightAimRotation,
                    &w.LeftAimRotation};
        case HandState::Wall:
            return {&w.RightHandWallPosition, &w.LeftHandWallPosition, &w.RightHandWallRotation,
                    &w.LeftHandWallRotation};
        case HandState::None: break;
    }
    return {nullptr, nullptr, nullptr, nullptr};
}

bool AnySet(const WeaponInfo& w, HandState state) {
    // The cast only lets a const preset share VectorsOf; the vectors are read, not written.
    HandVectors h = VectorsOf(const_cast<WeaponInfo&>(w), state);
    return NonZero(*h.rightPosition) || NonZero(*h.leftPosition) || NonZero(*h.rightRotation) ||
           NonZero(*h.leftRotation);
}

// Copies `from`'s vectors of `fromState` into this preset's `toState`, then the placement.
void CloneState(WeaponInfo& to, HandState toState, const WeaponInfo& from,
                std::string_view fromState) {
    const HandState source = HandStateByName(fromState);
    if (source != HandState::None) {
        HandVectors src = VectorsOf(const_cast<WeaponInfo&>(from), source);
        // `from` and `to` may be the same preset: CloneToCrouch(*this, "Norm") copies the standing
        // pose over the crouch pose, and the two states share no vector.
        HandVectors dst = VectorsOf(to, toState);
        *dst.rightPosition = *src.rightPosition;
        *dst.leftPosition = *src.leftPosition;
        *dst.rightRotation = *src.rightRotation;
        *dst.leftRotation = *src.leftRotation;
        // The flag goes along only when the state stays the same. "Norm" into Crouch moves the
        // vectors but leaves both flags of the target as they were.
        if (toState == HandState::Norm && source == HandState::Norm)
            to.disableIkInNormalState = from.disableIkInNormalState;
        if (toState == HandState::Crouch && source == HandState::Crouch)
            to.disableIkInCrouchState = from.disableIkInCrouchState;
    }
    to.WeaponClone(from);
}

}  // namespace

// The match is exact and case-sensitive, so "norm" or an empty name gives None.
HandState HandStateByName(std::string_view name) {
    if (name == "Norm") return HandState::Norm;
    if (name == "Crouch") return HandState::Crouch;
    if (name == "Aim") return HandState::Aim;
    if (name == "Wall") return HandState::Wall;
    return HandState::None;
}

bool WeaponInfo::HasNormal() const { return AnySet(*this, HandState::Norm); }
bool WeaponInfo::HasCrouch() const { return AnySet(*this, HandState::Crouch); }
bool WeaponInfo::HasAim() const { return AnySet(*this, HandState::Aim); }
bool WeaponInfo::HasWall() const { return AnySet(*this, HandState::Wall); }
bool WeaponInfo::HasElbows() const {
    return NonZero(RightElbowPosition) || NonZero(LeftElbowPosition);
}

// Plain assignment takes in a field added to the struct later; the partial copies below name their
// fields and must be extended by hand.
void WeaponInfo::Clone(const WeaponInfo& from) { *this = from; }

void WeaponInfo::CloneToNorm(const WeaponInfo& from, std::string_view s) {
    CloneState(*this, HandState::Norm, from, s);
}
void WeaponInfo::CloneToCrouch(const WeaponInfo& from, std::string_view s) {
    CloneState(*this, HandState::Crouch, from, s);
}
void WeaponInfo::CloneToAim(const WeaponInfo& from, std::string_view s) {
    CloneState(*this, HandState::Aim, from, s);
}
void WeaponInfo::CloneToWall(const WeaponInfo& from, std::string_view s) {
    CloneState(*this, HandState::Wall, from, s);
}

// A zero WeaponSize is copied as well; PlaceWeapon then leaves the scale of its target alone.
void WeaponInfo::WeaponClone(const WeaponInfo& from) {
    WeaponSize = from.WeaponSize;
    WeaponPosition = from.WeaponPosition;
    WeaponRotation = from.WeaponRotation;
}

void WeaponInfo::ElbowsClone(const WeaponInfo& from) {
    disableElbowIK = from.disableElbowIK;
    RightElbowPosition = from.RightElbowPosition;
    LeftElbowPosition = from.LeftElbowPosition;
}

void WeaponInfo::FingersClone(const WeaponInfo& from) {
    FingersRightX = from.FingersRightX;
    FingersLeftX = from.FingersLeftX;
    FingersRightY = from.FingersRightY;
    FingersLeftY = from.FingersLeftY;
    FingersRightZ = from.FingersRightZ;
    FingersLeftZ = from.FingersLeftZ;
    ThumbRightX = from.ThumbRightX;
    ThumbLeftX = from.ThumbLeftX;
    ThumbRightY = from.ThumbRightY;
    ThumbLeftY = from.ThumbLeftY;
    ThumbRightZ = from.ThumbRightZ;
    ThumbLeftZ = from.ThumbLeftZ;
}

}  // namespace sortie::WeaponsHelper
