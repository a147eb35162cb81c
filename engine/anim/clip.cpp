/*
 * Samples keyed tracks and finalizes clips. Sampling finds the pair of keys around the time, then
 * holds, mixes or evaluates a cubic between them; times outside the keys take the end values. The
 * two SampleTrack overloads handle linear keys themselves, since vectors and rotations mix
 * differently, and leave the other modes to the shared template.
 */
#include "engine/anim/clip.h"

#include <algorithm>

namespace sortie {
namespace {

// Index of the key at or before `time` and the factor toward the next key.
struct KeySpan {
    size_t k0 = 0, k1 = 0;
    float s = 0;   // 0..1 between k0 and k1
    float dt = 0;  // seconds between the keys
};

KeySpan FindSpan(const std::vector<float>& times, float time) {
    KeySpan span;
    const size_t n = times.size();
    // The negated comparison also sends NaN to the first key.
    if (n < 2 || !(time > times.front())) return span;
    if (time >= times.back()) {
        span.k0 = span.k1 = n - 1;
        return span;
    }
    // Finds the first key later than `time`: for keys at 0, 1, 3 and time 1.5, k1 is 2, dt is 2
    // and s is 0.25. The returns above keep k1 between 1 and n - 1.
    const size_t k1 =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    span.k0 = k1 - 1;
    span.k1 = k1;
    span.dt = times[k1] - times[k1 - 1];
    span.s = span.dt > 0 ? (time - times[k1 - 1]) / span.dt : 0;
    return span;
}

// Cubic Hermite curve; tangents are per second, so they are scaled by dt to fit s running from 0
// to 1.
template <class T>
T Hermite(const T& v0, const T& out0, const T& in1, const T& v1, float s, float dt) {
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * dt * out0 + (-2 * s3 + 3 * s2) * v1 +
           (s3 - s2) * dt * in1;
}

template <class T>
T SampleRaw(const KeyTrack<T>& track, float time, bool& cubicOut) {
    const KeySpan span = FindSpan(track.times, time);
    cubicOut = track.interpolation == Interpolation::CubicSpline;
    if (cubicOut) {
        const auto& v = track.values;
        // Each key takes three entries, so its value sits at index key * 3 + 1.
        if (span.k0 == span.k1 || span.s <= 0) return v[span.k0 * 3 + 1];
        return Hermite(v[span.k0 * 3 + 1], v[span.k0 * 3 + 2], v[span.k1 * 3], v[span.k1 * 3 + 1],
                       span.s, span.dt);
    }
    if (track.interpolation == Interpolation::Step || span.k0 == span.k1)
        return track.values[span.k0];
    return T{};  // linear: resolved by the caller (vectors lerp, rotations slerp)
}

}  // namespace

Vec3 SampleTrack(const KeyTrack<Vec3>& track, float time) {
    if (track.empty()) return Vec3(0);
    bool cubic = false;
    if (track.interpolation != Interpolation::Linear) return SampleRaw(track, time, cubic);
    const KeySpan span = FindSpan(track.times, time);
    if (span.k0 == span.k1) return track.values[span.k0];
    return glm::mix(track.values[span.k0], track.values[span.k1], span.s);
}

Quat SampleTrack(const KeyTrack<Quat>& track, float time) {
    if (track.empty()) return QuatIdentity();
    bool cubic = false;
    if (track.interpolation != Interpolation::Linear)
        return glm::normalize(SampleRaw(track, time, cubic));
    const KeySpan span = FindSpan(track.times, time);
    if (span.k0 == span.k1) return track.values[span.k0];
    // Normalised lerp along the shorter arc: keys are close together, so it matches slerp
    // closely at a fraction of the cost.
    const Quat& a = track.values[span.k0];
    Quat b = track.values[span.k1];
    // Without the flip the blend could turn the long way round.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - span.s) + b * span.s);
}

const BoneTrack* AnimationClip::FindTrack(std::string_view bone) const {
    for (const auto& t : tracks)
        if (t.bone == bone) return &t;
    return nullptr;
}

void AnimationClip::Finish() {
    // The stable sort keeps events at the same time in their listed order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    float last = 0;
    for (const auto& t : tracks) {
        if (!t.translation.empty()) last = std::max(last, t.translation.times.back());
        if (!t.rotation.empty()) last = std::max(last, t.rotation.times.back());
        if (!t.scale.empty()) last = std::max(last, t.scale.times.back());
    }
    // Extends the length to the last key but does not shorten it, so a clip may hold its end pose.
    length = std::max(length, last);
}

}  // namespace sortie
