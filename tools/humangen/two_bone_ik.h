#pragma once
// Analytic two-bone inverse kinematics (hip-knee-ankle, shoulder-elbow-wrist).
#include <glm/vec3.hpp>

namespace sortie::humangen {

struct TwoBoneSolution {
    glm::vec3 middle;  // the middle joint (knee)
    glm::vec3 end;     // where the end joint lands: the target, or as near as the chain reaches
    float shortfall;   // metres by which the target lies beyond reach (0 when reached)
};

// Places the middle joint of a chain of two segments (lengths in metres, > 0) rooted at `root`
// so that the end reaches `target`, bending in the plane of the root-target line and
// `bendToward` (the side the middle joint points to, e.g. the knee's forward direction).
TwoBoneSolution solveTwoBone(glm::vec3 root, glm::vec3 target, float upperLength, float lowerLength,
                             glm::vec3 bendToward);

}  // namespace sortie::humangen
