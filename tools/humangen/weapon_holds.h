#pragma once
// How the humanoid holds each kind of weapon: a stance of the body and where the palms grip,
// standing or crouched, at ease or aiming. The weapon's right-hand grip is the origin of its
// model, so the right hand's goal is where the weapon sits.
#include <optional>

#include "tools/humangen/body_params.h"
#include "tools/humangen/hand_reach.h"
#include "tools/humangen/pose.h"

namespace sortie::humangen {

enum class Hold { Rifle, Pistol, Heavy, Grenade, Knife };
enum class HoldStance { Normal, Aim, Crouch, CrouchAim };

struct HoldPose {
    BodyParams body;               // the stance the goals were authored on
    HandGoal right;                // chest-relative
    std::optional<HandGoal> left;  // none: the left arm keeps the stance's own angles
};

HoldPose holdPose(Hold hold, HoldStance stance);

// `body` solved, with the hold's hands reached from its chest (goals moved by the offsets,
// metres in the chest's frame).
Pose solveHeld(const HoldPose& hold, const BodyParams& body, glm::vec3 rightOffset = glm::vec3(0),
               glm::vec3 leftOffset = glm::vec3(0));

// A pose of `body` with the hold's goals placed where they were authored (offsets applied).
inline Pose solveHeld(const HoldPose& hold, glm::vec3 rightOffset = glm::vec3(0),
                      glm::vec3 leftOffset = glm::vec3(0)) {
    return solveHeld(hold, hold.body, rightOffset, leftOffset);
}

}  // namespace sortie::humangen
