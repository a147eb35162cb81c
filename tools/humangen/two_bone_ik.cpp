#include "tools/humangen/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace sortie::humangen {

TwoBoneSolution solveTwoBone(glm::vec3 root, glm::vec3 target, float upperLength, float lowerLength,
                             glm::vec3 bendToward) {
    const glm::vec3 toTarget = target - root;
    const float wanted = glm::length(toTarget);
    // Keep a hair of bend at full stretch so the bend plane (and the knee direction) stays
    // defined; a fully folded chain is clamped the same way.
    const float reach = std::clamp(wanted, std::abs(upperLength - lowerLength) + 1e-4f,
                                   (upperLength + lowerLength) * 0.99999f);
    const glm::vec3 axis = wanted > 1e-6f ? toTarget / wanted : glm::vec3(0, -1, 0);

    glm::vec3 bend = bendToward - axis * glm::dot(bendToward, axis);
    if (glm::dot(bend, bend) < 1e-12f) {
        // Bend direction along the chain: pick any perpendicular deterministically.
        bend = std::abs(axis.z) < 0.9f ? glm::vec3(0, 0, 1) - axis * axis.z
                                       : glm::vec3(1, 0, 0) - axis * axis.x;
    }
    bend = glm::normalize(bend);

    const float cosUpper =
        std::clamp((upperLength * upperLength + reach * reach - lowerLength * lowerLength) /
                       (2 * upperLength * reach),
                   -1.f, 1.f);
    const float sinUpper = std::sqrt(std::max(0.f, 1 - cosUpper * cosUpper));
    TwoBoneSolution solution;
    solution.middle = root + upperLength * (cosUpper * axis + sinUpper * bend);
    solution.end = root + axis * reach;
    solution.shortfall = std::max(0.f, wanted - reach);
    return solution;
}

}  // namespace sortie::humangen
