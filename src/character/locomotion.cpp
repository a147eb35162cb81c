/*
 * Turns movement input and activity flags into a direction, a speed, a noise radius and a camera
 * distance. The direction from ClassifyDirection is what DirectionParameter and MoveSpeed take,
 * the latter grouping it through IsForward and IsBackward. NoiseTarget supplies the goal that
 * EaseNoiseRadius approaches frame by frame, while the caller holds the current radius between
 * calls.
 */
#include "src/character/locomotion.h"

#include <cmath>

#include "engine/core/log.h"
#include "src/game/helper.h"

namespace sortie::Locomotion {

Direction ClassifyDirection(const Vec3& v, bool topDownLockedCamera, const Vec3& forward) {
    if (topDownLockedCamera) {
        if (std::abs(v.x) < 0.01f && std::abs(v.z) < 0.01f) return Direction::Stationary;
        // The angle runs from the character to the input, so the order of arguments matters:
        // facing +x with input along +z gives -90, which is Left.
        const float a = Helper::AngleBetween(forward, v);
        // Upper bounds belong to their bin, so exactly 23 is Forward while exactly -23 is
        // ForwardLeft.
        if (a > -23 && a <= 23) return Direction::Forward;
        if (a > 23 && a <= 68) return Direction::ForwardRight;
        if (a > 68 && a <= 113) return Direction::Right;
        if (a > 113 && a <= 158) return Direction::BackwardRight;
        if (a > -68 && a <= -23) return Direction::ForwardLeft;
        if (a > -113 && a <= -68) return Direction::Left;
        if (a > -158 && a <= -113) return Direction::BackwardLeft;
        // Reached beyond 158 degrees on the right, or from -158 down on the left.
        return Direction::Backward;
    }
    // There is no dead zone here: x = 0.001 with z = 1 is already ForwardRight.
    if (v.z > 0)
        return v.x < 0 ? Direction::ForwardLeft
                       : (v.x > 0 ? Direction::ForwardRight : Direction::Forward);
    if (v.z < 0)
        return v.x < 0 ? Direction::BackwardLeft
                       : (v.x > 0 ? Direction::BackwardRight : Direction::Backward);
    return v.x < 0 ? Direction::Left : (v.x > 0 ? Direction::Right : Direction::Stationary);
}

std::string_view DirectionParameter(Direction d) {
    switch (d) {
        case Direction::Forward:
            return "Forward";
        case Direction::Backward:
            return "Backward";
        case Direction::Left:
            return "Left";
        case Direction::Right:
            return "Right";
        case Direction::ForwardLeft:
            return "ForwardLeft";
        case Direction::ForwardRight:
            return "ForwardRight";
        case Direction::BackwardLeft:
            return "BackwardLeft";
        case Direction::BackwardRight:
            return "BackwardRight";
        case Direction::Stationary:
            return {};
    }
    return {};
}

bool IsForward(Direction d) {
    return d == Direction::Forward || d == Direction::ForwardLeft || d == Direction::ForwardRight;
}

bool IsBackward(Direction d) {
    return d == Direction::Backward || d == Direction::BackwardLeft ||
           d == Direction::BackwardRight;
}

float MoveSpeed(const CharacterHelper::Speeds& s, Direction d, bool isSprint, bool isCrouch,
                float speedDivider) {
    if (speedDivider == 0) {
        Log::WarningOnce("Controller.speedDivider.zero",
                         "(Controller) <color=yellow>speedDivider is 0</color>; speeds are used "
                         "undivided.");
        speedDivider = 1;
    }
    // Stationary matches none of the branches below and keeps this 0.
    float speed = 0;
    if (IsForward(d))
        speed =
            isSprint ? s.RunForwardSpeed : (isCrouch ? s.CrouchForwardSpeed : s.NormForwardSpeed);
    else if (IsBackward(d))
        speed = isSprint ? s.RunBackwardSpeed
                         : (isCrouch ? s.CrouchBackwardSpeed : s.NormBackwardSpeed);
    else if (d == Direction::Left || d == Direction::Right)
        speed =
            isSprint ? s.RunLateralSpeed : (isCrouch ? s.CrouchLateralSpeed : s.NormLateralSpeed);
    return speed / speedDivider;
}

float NoiseTarget(const NoiseRadii& r, bool hasMovementInput, bool isSprint, bool isCrouch) {
    // Sprint is not consulted without input, so holding it while standing makes no extra noise.
    if (!hasMovementInput) return isCrouch ? r.CrouchIdleNoise : r.IdleNoise;
    if (isSprint) return r.SprintMovementNoise;
    if (isCrouch) return r.CrouchMovementNoise;
    return r.MovementNoise;
}

float EaseNoiseRadius(float current, float target, float frameTime) {
    // At 0.02 s a frame covers a tenth of the gap: from 2 toward 10 gives 2.8.
    return mathx::Lerp(current, target, frameTime * 5);
}

float CameraMovementDistanceTarget(bool moving, bool isSprint, bool isCrouch) {
    // Crouching has no effect while moving; it counts only in the standing cases below, where it
    // wins over sprint.
    if (moving) return isSprint ? 7.0f : 6.0f;
    if (isCrouch) return 5.0f;
    return isSprint ? 5.5f : 5.0f;
}

Vec3 LimitToUnitLength(const Vec3& v) {
    const float length = glm::length(v);
    // Shorter vectors keep their length, so partial input stays partial, and a zero vector never
    // reaches the division. (1, 0, 1) becomes about (0.71, 0, 0.71).
    return length > 1 ? v / length : v;
}

}  // namespace sortie::Locomotion
