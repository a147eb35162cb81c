#pragma once
// Footstep synthesis: each surface is a recipe of filtered noise bursts and decaying
// resonances, varied per take by a seeded random source so no two steps sound the same.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/dsp.h"

namespace sortie::soundgen {

enum class Surface { Concrete, Metal, Wood, Grass, Water, Dirt };

struct SurfaceInfo {
    Surface surface;
    const char* name;  // file name stem, e.g. "concrete"
};
const std::vector<SurfaceInfo>& Surfaces();

// One footstep take on `surface`; `take` picks the variation. Peak-normalised to 0.8.
std::vector<float> Footstep(Surface surface, int take);

}  // namespace sortie::soundgen
