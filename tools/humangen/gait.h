#pragma once
// Cyclic locomotion (walk, run, sprint, crouch walk) in any direction. The clip is one stride:
// the right foot touches at 5 % of the cycle and the left at 55 %, in every direction and gait,
// so clips of one gait can be blended in step.
#include <string>

#include <glm/vec3.hpp>

#include "tools/humangen/clip.h"
#include "tools/humangen/foot_plan.h"

namespace sortie::humangen {

struct GaitParams {
    float speed = 1.4f;            // m/s of Root along the travel direction
    float cycle = 1.09f;           // seconds per stride (two steps)
    float duty = 0.60f;            // fraction of the cycle a foot is on the ground
    float contactCentre = -0.09f;  // metres: centre of a foot's contact range along Z, from the hip
    float backwardCentre = 0.06f;  // metres more along Z when travelling backward
    float stepWidth = 0.085f;      // metres from the midline to each foot
    float toeOut = 6;              // degrees the toes turn out
    StepStyle step;
    float hipsHeight = 0.955f;    // metres: highest mean Hips height (lowered if a leg can't reach)
    float reach = 0.999f;         // fraction of the leg's length a planted leg may stretch to
    float bob = 0.05f;            // metres peak-to-peak of the hips' rise and fall (twice a cycle)
    bool highAtMidstance = true;  // walking vaults over the stance leg, running sinks into it
    float sway = 0.02f;           // metres the hips shift toward the stance foot
    float pelvisYaw = 4;          // degrees: the swinging leg's hip turns forward
    float pelvisList = 4;         // degrees: the swinging leg's side of the pelvis drops
    float pelvisTilt = 4;         // degrees of forward tilt
    float posture = 1;            // degrees the trunk leans forward whatever the direction
    float lean = 3;               // degrees more the trunk leans into forward travel
    float sideLean = 3;           // degrees the trunk leans into sideways travel
    float trunkTwist = 0.6f;      // chest counter-rotation, as a fraction of the pelvis turn
    float headPitch = 0;          // degrees the head looks down
    float armSwing = 20;          // degrees amplitude at the shoulder, opposite the legs
    float armSwingMean = 4;       // degrees of mean forward swing
    float armAbduction = 13;      // degrees: the hands swing clear of the thighs
    float armTwist = 10;          // degrees of inward rotation of the upper arm
    float elbow = 18;             // degrees of mean elbow flexion
    float elbowSwing = 14;        // extra elbow flexion at the forward end of the swing
    float fingerCurl = 18;        // degrees per finger joint
    float sideStepYaw = 30;       // degrees the hips and feet open toward sideways travel
    float crossGap = 0.10f;       // metres each foot stands off the midline along Z, sideways
    float crossDetour = 0.18f;    // metres more a swinging foot passes in front or behind
    float sideLift = 0.8f;        // fraction of the swing's lift kept when stepping sideways
    float sideStride = 0.8f;      // fraction of the stride (and cycle) kept stepping sideways
    float stepVolume = 0.5f;      // PlayStepSound volume, 0..1
};

GaitParams walkGait();
GaitParams runGait();
GaitParams sprintGait();
GaitParams crouchWalkGait();

// One looping stride of `gait` travelling along `direction` (unit, in the XZ plane).
Clip buildLocomotion(std::string name, const GaitParams& gait, glm::vec3 direction);

}  // namespace sortie::humangen
