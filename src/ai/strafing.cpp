/*
 * Turns a strafing angle into animator state: StrafeBool picks one direction name and
 * AllSidesMovement writes all eight bools, so that only the picked one is set.
 */
#include "src/ai/strafing.h"

#include <string_view>

#include "engine/anim/animator.h"

namespace sortie::AIHelper {

const char* StrafeBool(float a) {
    if (a > -23 && a <= 23) return "Forward";
    if (a > 23 && a <= 68) return "ForwardRight";
    if (a > 68 && a <= 113) return "Right";
    if (a > 113 && a <= 158) return "BackwardRight";
    if (a > -68 && a <= -23) return "ForwardLeft";
    if (a > -113 && a <= -68) return "Left";
    if (a > -158 && a <= -113) return "BackwardLeft";
    // Reached above 158 and at or below -158, so 180 and -180 agree.
    return "Backward";
}

void AllSidesMovement(float angle, Animator& anim) {
    const char* on = StrafeBool(angle);
    for (const char* name : kStrafeBools) anim.SetBool(name, std::string_view(name) == on);
}

}  // namespace sortie::AIHelper
