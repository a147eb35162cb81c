#pragma once
// The humanoid's low-poly body in the bind pose (T-pose), skinned to the skeleton.
#include "tools/humangen/body_mesh.h"

namespace sortie::humangen {

BodyMesh buildHumanoidMesh();

}  // namespace sortie::humangen
