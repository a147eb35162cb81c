#pragma once
// TwoBoneIKJob: turns a three-joint chain (upper arm, forearm, hand; or thigh, shin, foot) so
// that its end reaches a target, keeping both bone lengths. A target out of reach stretches
// the chain straight toward it; the pole direction chooses the plane the middle joint bends in.
// Works in world space and outputs world-space corrections for the start and middle joints.
#include "engine/math/mathx.h"

namespace sortie {

struct TwoBoneIKJob {
    Vec3 start{0}, mid{0}, end{0};  // world positions of the joints, metres
    Vec3 target{0};                 // world position the end should reach
    // World direction (from the start) the middle joint bends toward; zero keeps the current
    // bend plane.
    Vec3 pole{0};
    float weight = 1;  // 0..1 from the current end position to the target

    // Outputs, applied as joint.SetRotation(correction * joint.rotation()), start first.
    Quat* startCorrection = nullptr;
    Quat* midCorrection = nullptr;
    bool* reached = nullptr;  // optional: the target is within reach

    bool Validate() const;
    bool Run() const;
};

}  // namespace sortie
