#pragma once
// Blend tree weights: how much each child motion counts for the parameter values.
#include <vector>

#include "engine/anim/controller.h"

namespace sortie {

// Fills `weights` (one per child, summing to 1). 1D: linear between the two neighbouring
// thresholds, clamped at the ends. 2D: gradient-band interpolation over the children's
// positions (a child at the point gets all the weight).
void BlendTreeWeights(const BlendTree& tree, Vec2 point, std::vector<float>& weights);

}  // namespace sortie
