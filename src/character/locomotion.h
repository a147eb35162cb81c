#pragma once
// The pure pieces of the character's locomotion: direction classification, the speed of a
// view per activity and direction, the noise radius per activity, and the length limit of the
// movement vectors. The Controller's per-frame steps call them; tests call them directly.
#include <string_view>

#include "engine/math/mathx.h"
#include "src/character/character_enums.h"
#include "src/character/speeds.h"

namespace sortie::Locomotion {

using Direction = CharacterHelper::Direction;

// Direction of the movement input `directionVector` (character frame: x right, z forward).
// In the top-down view with a locked camera the input axes are world axes, so the direction
// is binned by the signed yaw from the character's forward (world) to the input: (-23, 23]
// Forward, (23, 68] ForwardRight, (68, 113] Right, (113, 158] BackwardRight, and mirrored to
// the left; anything else Backward. |x| and |z| below 0.01 there is Stationary. Otherwise the
// signs of x and z decide (both 0: Stationary).
Direction ClassifyDirection(const Vec3& directionVector, bool topDownLockedCamera,
                            const Vec3& characterForward);

// The animator bool of a direction ("Forward", "BackwardLeft", ...); empty for Stationary.
std::string_view DirectionParameter(Direction direction);

bool IsForward(Direction d);   // Forward, ForwardLeft, ForwardRight
bool IsBackward(Direction d);  // Backward, BackwardLeft, BackwardRight

// Speed of a view in m/s: run, crouch or normal speed of the direction's kind (forward,
// backward or lateral), sprinting winning over crouching; 0 when stationary. Divided by
// speedDivider; a divisor of 0 would make every speed infinite, so it counts as 1 (warned).
float MoveSpeed(const CharacterHelper::Speeds& speeds, Direction direction, bool isSprint,
                bool isCrouch, float speedDivider);

// The noise radius the character's noise sphere eases toward, from its activity.
struct NoiseRadii {
    float CrouchIdleNoise = 0;
    float IdleNoise = 0;
    float SprintMovementNoise = 0;
    float CrouchMovementNoise = 0;
    float MovementNoise = 0;
};
float NoiseTarget(const NoiseRadii& radii, bool hasMovementInput, bool isSprint, bool isCrouch);
// One frame of easing: Lerp(current, target, frameTime x 5).
float EaseNoiseRadius(float current, float target, float frameTime);

// The third-person camera's distance (metres, pivot point to camera) for the activity: 7
// moving and sprinting, 6 moving otherwise; standing, 5 crouching, 5.5 sprinting, else 5.
float CameraMovementDistanceTarget(bool moving, bool isSprint, bool isCrouch);

// Scales a vector longer than 1 down to length 1 (diagonal input moves no faster).
Vec3 LimitToUnitLength(const Vec3& v);

}  // namespace sortie::Locomotion
