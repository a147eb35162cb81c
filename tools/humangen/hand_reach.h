#pragma once
// Puts a hand where a held weapon needs it: a two-bone solve of the arm (shoulder, elbow,
// wrist) applied over a solved pose, plus the hand's own orientation. The goals are authored
// relative to the upper chest, so the hands (and the weapon) ride on the trunk's motion.
#include <glm/vec3.hpp>

#include "tools/humangen/pose.h"

namespace sortie::humangen {

// Where a palm grips, in the frame of the UpperChest joint (metres; directions unit).
struct HandGoal {
    glm::vec3 grip{0};            // the point the palm closes around
    glm::vec3 fingers{0, 0, 1};   // the direction the fingers point from the knuckles
    glm::vec3 palm{0, -1, 0};     // the direction the palm faces
    glm::vec3 elbowHint{0, -1, 0};  // the side the elbow bends toward
};

// The grip point in the Hand joint's own frame: across the palm from the wrist.
glm::vec3 gripInHand(Side side);

// Solves `side`'s arm of `pose` so the palm closes around the goal. Returns how many metres
// the goal lay beyond the arm's reach (0 when reached).
float reachHand(Pose& pose, Side side, const HandGoal& goal);

// A goal given in model space for a pose whose UpperChest frame is `chest`, made relative to
// that chest.
HandGoal chestRelative(const HandGoal& modelSpace, const JointFrame& chest);

}  // namespace sortie::humangen
