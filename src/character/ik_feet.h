#pragma once
// Feet IK: each physics step a ray down from above each foot finds the ground under it; in the
// animator's IK pass of layer 0 the feet are raised or lowered onto that ground (turned to its
// slope by the clips' "RightFoot"/"LeftFoot" curves), and the body sinks by the lower foot's
// drop so that a foot on a lower tread still reaches it.
#include "engine/math/mathx.h"

namespace sortie {
class Controller;
}

namespace sortie::IKHelper {

enum class FootSide { Right, Left };

// One per character (Controller::IKVariables). Heights are metres; "zero" ground means the
// last ray found none (or only another character or weapon) and the foot keeps its clip pose.
struct FeetIKVariables {
    Quat RightFootIKRotation = QuatIdentity(), LeftFootIKRotation = QuatIdentity();
    Vec3 RightFootPosition{0}, LeftFootPosition{0};      // ray starts, world
    Vec3 LeftFootIKPosition{0}, RightFootIKPosition{0};  // ground points, world
    float LastRightFootPosition = 0, LastLeftFootPosition = 0;  // smoothed offsets, character space
    float LastPelvisPosition = 0;    // hips height at the last IK pass, world
    float feetToIKPositionSpeed = 0.5f;  // 0..1: share of the remaining offset taken per frame
    float heightFromGroundRaycast = 1.15f;  // ray start above the character's position
    float raycastDownDistance = 1.5f;       // ray length below the character's position
    float pelvisOffset = 0;                 // added to the ground height
    // Deepest ground under a foot that lowers the body, metres (>= 0): about a stair and a
    // half, so a foot over a ledge's edge does not pull the body down.
    float maxBodyDrop = 0.35f;
    float bodyOffset = 0;  // smoothed drop of the body, <= 0, character space

    template <class V>
    void Visit(V& v) {
        v("feetToIKPositionSpeed", feetToIKPositionSpeed);
        v("heightFromGroundRaycast", heightFromGroundRaycast);
        v("raycastDownDistance", raycastDownDistance);
        v("pelvisOffset", pelvisOffset);
        v("maxBodyDrop", maxBodyDrop);
    }
};

// Physics step: the ray start above the foot bone (its x and z, the character's height plus
// heightFromGroundRaycast).
void AdjustFeetTarget(Controller& c, FootSide side);
// Physics step: the ray down from that start (shared layer mask). Ground that is part of a
// character, a weapon or an enemy changes nothing; no ground zeroes the foot's IK position.
void FeetPositionSolver(Controller& c, FootSide side);
// IK pass: the foot's goal is its clip position raised by the smoothed ground offset; its
// rotation follows the ground's slope.
void MoveFeetToIkPoint(Controller& c, FootSide side);
// IK pass of layer 0 for a character: the feet weight (fades out in the air, 1 in first
// person unless jumping), both feet, and the body lowered by the lower foot's drop.
void FeetIKPass(Controller& c, float dt);

}  // namespace sortie::IKHelper
