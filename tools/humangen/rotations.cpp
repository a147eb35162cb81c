/*
 * Turns a bone direction, kept exactly, and a forward hint, bent to fit, into one rotation.
 */
#include "tools/humangen/rotations.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace sortie::humangen {

glm::quat aimDownForward(glm::vec3 down, glm::vec3 forward) {
    const glm::vec3 y = -glm::normalize(down);
    // Removing the part along y leaves z perpendicular to the bone.
    glm::vec3 z = forward - y * glm::dot(forward, y);
    if (glm::dot(z, z) < 1e-10f) z = glm::vec3(0, 0, 1) - y * y.z;  // forward along the bone
    z = glm::normalize(z);
    const glm::vec3 x = glm::cross(y, z);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace sortie::humangen
