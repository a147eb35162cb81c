#pragma once
// Turns authored body parameters into a skeleton pose; the legs are solved by two-bone IK so
// that the ankles land on their targets.
#include <array>

#include "tools/humangen/body_params.h"
#include "tools/humangen/pose.h"

namespace sortie::humangen {

struct SolveReport {
    std::array<float, 2> footShortfall{};  // metres an ankle target lies out of the leg's reach
};

Pose solvePose(const BodyParams& params, SolveReport* report = nullptr);

}  // namespace sortie::humangen
