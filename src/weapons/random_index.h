#pragma once
// A random clip index that avoids repeating the last one.
#include <memory>
#include <vector>

#include "engine/anim/clip.h"

namespace sortie::WeaponsHelper {

// i uniform in 0..count-1; when it equals `last`, the next index (0 past the end). Stores i
// in `last` and returns it; -1 (and `last` unchanged) for an empty list.
int GetRandomIndex(const std::vector<std::shared_ptr<AnimationClip>>& clips, int& last);

}  // namespace sortie::WeaponsHelper
