#pragma once
// Detour keeps points as float[3] in the engine's own axes (y up, metres).
#include <glm/gtc/type_ptr.hpp>

#include "engine/math/mathx.h"

namespace sortie::detour {

inline Vec3 ToVec3(const float* f) {
    return glm::make_vec3(f);
}

}  // namespace sortie::detour
