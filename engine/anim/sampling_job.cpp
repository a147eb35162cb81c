/*
 * Adds one weighted clip sample to a PoseAccumulator. Run checks everything through Validate
 * before its first write, so a rejected job leaves the accumulator as it was.
 */
#include "engine/anim/sampling_job.h"

#include <cmath>

namespace sortie {

bool SamplingJob::Validate() const {
    if (!clip || !trackBones || !output) return false;
    if (trackBones->size() != clip->tracks.size()) return false;
    // Written as !(weight > 0) so that NaN fails too.
    if (!(weight > 0) || !std::isfinite(weight) || !std::isfinite(time)) return false;
    for (int b : *trackBones)
        if (b >= static_cast<int>(output->size())) return false;
    return true;
}

bool SamplingJob::Run() const {
    if (!Validate()) return false;
    PoseAccumulator& out = *output;
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        const int b = (*trackBones)[i];
        if (b < 0) continue;
        const BoneTrack& track = clip->tracks[i];
        out.Touch(b);
        // A property without keys adds neither value nor weight, so it does not dilute what other
        // clips give this bone.
        if (!track.translation.empty()) {
            out.translation[b] += weight * SampleTrack(track.translation, time);
            out.translationWeight[b] += weight;
        }
        if (!track.rotation.empty()) out.AddRotation(b, SampleTrack(track.rotation, time), weight);
        if (!track.scale.empty()) {
            out.scale[b] += weight * SampleTrack(track.scale, time);
            out.scaleWeight[b] += weight;
        }
    }
    // Counted once per clip, however many of its tracks were skipped.
    out.totalWeight += weight;
    return true;
}

}  // namespace sortie
