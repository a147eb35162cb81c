#pragma once
// The course's models in one file: "Terrain" (the landscape, world coordinates), "Ring" (a
// checkpoint gate of kRingRadius facing +Z), "Arrow" (the pointer, along +Z) and "Helipad"
// (a 14-m pad, top at y 0.2).
#include <tiny_gltf.h>

namespace sortie::heligen {

inline constexpr float kRingRadius = 7;  // metres to the tube's centre line

tinygltf::Model BuildCourseModels();

}  // namespace sortie::heligen
