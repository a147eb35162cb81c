#pragma once
// Rotations from angles, in the engine's sense of the axes (X right, Y up, Z forward):
//   yaw   about +Y, positive turns +Z toward +X (to the right, clockwise seen from above);
//   pitch about +X, positive turns +Z downward (a forward lean, toes down);
//   roll  about +Z, positive turns +X upward (the right side rises).
// Angles are degrees. A combined rotation applies roll first, then pitch, then yaw.
#include <glm/gtc/quaternion.hpp>

namespace sortie::humangen {

inline glm::quat aboutAxis(glm::vec3 unitAxis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), unitAxis);
}
inline glm::quat yawRotation(float degrees) {
    return aboutAxis({0, 1, 0}, degrees);
}
inline glm::quat pitchRotation(float degrees) {
    return aboutAxis({1, 0, 0}, degrees);
}
inline glm::quat rollRotation(float degrees) {
    return aboutAxis({0, 0, 1}, degrees);
}
inline glm::quat yawPitchRoll(float yaw, float pitch, float roll) {
    return yawRotation(yaw) * pitchRotation(pitch) * rollRotation(roll);
}

// The rotation whose local -Y axis (the direction a leg bone points in the bind pose) lies
// along `down` and whose local +Z axis lies as near as possible to `forward`.
glm::quat aimDownForward(glm::vec3 down, glm::vec3 forward);

}  // namespace sortie::humangen
