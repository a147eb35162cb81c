#pragma once
// Playing one footstep: the sound is drawn from the surface's set of the walker's footstep
// set index, and plays once on the walker's feet source at a volume of at most 1.
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace sortie {

class AudioSource;
class Surface;
class Random;

namespace CharacterHelper {

// The sound a step on `surface` plays for set `tagIndex` of the "character" sets (any other
// `type`: the enemies' sets); null when the surface has no parameters or sets, the index is
// outside the sets (a negative index warns once), the set is empty or the drawn entry is
// empty. Draws one index uniformly from the set with `random`.
std::shared_ptr<AudioClip> ChooseStepSound(const Surface* surface, int tagIndex,
                                           std::string_view type, Random& random);

// Stops `source`, makes the chosen sound its clip, sets its volume to `volume` capped to 0..1
// (a NaN volume is 0) and plays the sound once. Nothing happens when no sound is chosen (see ChooseStepSound).
void PlayStepSound(const Surface* surface, AudioSource& source, int tagIndex, float volume,
                   std::string_view type);

}  // namespace CharacterHelper
}  // namespace sortie
