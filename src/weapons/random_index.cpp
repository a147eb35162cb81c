/*
 * Draws a clip index and steps past an immediate repeat.
 */
#include "src/weapons/random_index.h"

#include "engine/core/random.h"

namespace sortie::WeaponsHelper {

int GetRandomIndex(const std::vector<std::shared_ptr<AnimationClip>>& clips, int& last) {
    const int count = static_cast<int>(clips.size());
    if (count == 0) return -1;
    int i = Random::Current().Range(0, count);
    // With 3 clips and `last` 2, drawing 2 gives 0; a single clip still repeats.
    if (i == last) i = i + 1 < count ? i + 1 : 0;
    last = i;
    return i;
}

}  // namespace sortie::WeaponsHelper
