#pragma once
// Strafing: which of the eight direction bools of the enemy's animator a movement sets, by
// the signed yaw from the eye's forward to the movement (degrees, positive to the right).
#include <array>

namespace sortie {
class Animator;
}

namespace sortie::AIHelper {

inline constexpr std::array<const char*, 8> kStrafeBools = {
    "Forward", "ForwardRight", "Right", "BackwardRight", "ForwardLeft", "Left", "BackwardLeft", "Backward"};

// The bool for `angle`: "Forward" within (-23, 23], "ForwardRight" (23, 68], "Right" (68, 113],
// "BackwardRight" (113, 158], the mirrored ranges to the left, "Backward" for the rest.
const char* StrafeBool(float angle);

// Clears the eight bools and sets the one for `angle`.
void AllSidesMovement(float angle, Animator& anim);

}  // namespace sortie::AIHelper
