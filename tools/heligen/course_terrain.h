#pragma once
// The landscape of the helicopter course: a flat airfield in the middle, rolling hills around
// it that rise into a ring of mountains at the edge, and a valley carved along the course so
// that every checkpoint has clear air below and around it.
#include <vector>

#include <glm/glm.hpp>

namespace sortie::heligen {

inline constexpr float kTerrainHalfSize = 320;  // metres from the centre to each edge
inline constexpr float kTerrainCell = 8;        // metres between grid lines

// The course's checkpoints (world positions, metres), in flying order. The scene "Main" puts
// its checkpoints here; the valley follows the lines between them.
const std::vector<glm::vec3>& CoursePoints();

// Ground height (metres) at a world x, z.
float TerrainHeight(float x, float z);

}  // namespace sortie::heligen
