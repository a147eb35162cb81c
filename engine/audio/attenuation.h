#pragma once
// How loud a source is at a distance, and where it sits for the listener.
#include "engine/math/mathx.h"

namespace sortie {

enum class AudioRolloffMode {
    Logarithmic,  // full volume inside minDistance, then minDistance / distance down to
                  // maxDistance, constant beyond
    Linear,       // full inside minDistance, falling in a straight line to 0 at maxDistance
};

// Gain 0..1 at `distance` metres; minDistance > 0 and maxDistance >= minDistance are enforced.
float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

// Gain and OpenAL listener-relative position of a source whose position in the listener's
// frame is `local` (x right, y up, z forward, metres). spatialBlend 0 is a plain 2D sound
// (full gain, centred), 1 is fully 3D, values between mix the two.
struct Spatialized {
    float gain = 1;
    Vec3 alPosition{0, 0, 0};  // right-handed, -z ahead, unit length or zero (centred)
};
Spatialized Spatialize(const Vec3& local, float spatialBlend, AudioRolloffMode mode,
                       float minDistance, float maxDistance);

}  // namespace sortie
