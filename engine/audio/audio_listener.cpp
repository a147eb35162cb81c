/*
 * Holds the global output gain and registers enabled listeners with their world's audio system,
 * which reads the gain whenever it refreshes the listener.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace sortie {
namespace {
float gVolume = 1;
}

float AudioListener::volume() {
    return gVolume;
}

void AudioListener::SetVolume(float volume) {
    // NaN and infinity become silence, since clamp would let NaN through.
    gVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioListener::OnEnable() {
    world().System<AudioSystem>().AddListener(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* audio = world().FindSystem<AudioSystem>()) audio->RemoveListener(*this);
}

}  // namespace sortie
