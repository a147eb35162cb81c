/*
 * Picks a random footstep clip from a surface's sets and plays it on a given audio source.
 * ChooseStepSound returns null whenever the surface, set or clips are missing, and PlayStepSound
 * then does nothing.
 */
#include "src/character/footsteps.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "src/character/surface.h"

namespace sortie::CharacterHelper {

std::shared_ptr<AudioClip> ChooseStepSound(const Surface* surface, int tagIndex,
                                           std::string_view type, Random& random) {
    if (!surface || !surface->Material) return nullptr;
    // Any type other than exactly "character" falls to the enemy sets.
    const auto& sets =
        type == "character" ? surface->CharacterFootstepsSounds : surface->EnemyFootstepsSounds;
    if (!sets) return nullptr;
    if (tagIndex < 0) {
        Log::WarningOnce(
            "footstep negative index " + std::to_string(surface->instanceId()) + std::string(type),
            "(Footsteps) <color=yellow>Negative footstep set index</color> " +
                std::to_string(tagIndex) + "; no step sound is played.",
            surface);
        return nullptr;
    }
    if (size_t(tagIndex) >= sets->size()) return nullptr;
    const auto& audios = (*sets)[size_t(tagIndex)].FootstepsAudios;
    if (audios.empty()) return nullptr;
    // With three clips this asks for Range(0, 3), and the indexing relies on the upper bound being
    // excluded. The empty check above keeps the range from being empty.
    return audios[size_t(random.Range(0, int(audios.size())))];
}

void PlayStepSound(const Surface* surface, AudioSource& source, int tagIndex, float volume,
                   std::string_view type) {
    std::shared_ptr<AudioClip> sound = ChooseStepSound(surface, tagIndex, type, Random::Current());
    // Leaving before Stop keeps the source's clip and volume untouched when there is nothing to
    // play.
    if (!sound) return;
    source.Stop();
    source.clip = sound;
    // The event's volume is capped to 0..1; a NaN plays silently.
    source.volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    source.PlayOneShot(sound);
}

}  // namespace sortie::CharacterHelper
